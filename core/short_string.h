// Fixed-capacity 8-bit strings (a length byte and the characters), as kept in
// objects and files. The bytes are Windows-1252; they are converted only at
// the display edge.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telvarin {

template <std::size_t Capacity>
class ShortString {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  ShortString() = default;
  ShortString(std::string_view s) { assign(s); }  // NOLINT: implicit by design
  ShortString(const char* s) { assign(s); }       // NOLINT
  ShortString(const std::string& s) { assign(s); }  // NOLINT

  ShortString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  ShortString& operator=(const char* s) { return *this = std::string_view(s); }
  ShortString& operator=(const std::string& s) { return *this = std::string_view(s); }
  void assign(std::string_view s) { text_.assign(s.substr(0, Capacity)); }

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

  friend bool operator==(const ShortString& a, const ShortString& b) { return a.text_ == b.text_; }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const ShortString& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const ShortString& a, const char* b) { return a.text_ == b; }

 private:
  std::string text_;
};

}  // namespace telvarin
