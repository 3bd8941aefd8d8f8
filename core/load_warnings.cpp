/*
 * Collects the warnings of a load in the order their objects first need one. ObjectScope pushes
 * and pops a stack of scopes that tells Add which object is being read. Each scope keeps the index
 * of its object's entry, so later adjustments of the same object extend that entry instead of
 * adding lines.
 */
#include "core/load_warnings.h"

#include <algorithm>

namespace telvarin {

std::string LoadWarning::Line() const {
  std::string s;
  if (!Object.empty()) s = Object;
  // With both names the prefix reads "AND3 (TBTAnd)"; with only the class it reads "(TBTAnd)", and
  // with neither the line is the text alone.
  if (!ClassName.empty()) s += (s.empty() ? "" : " ") + ("(" + ClassName + ")");
  return s.empty() ? Text : s + ": " + Text;
}

void LoadWarnings::Add(std::string_view text) {
  if (scopes_.empty()) {
    list_.push_back(LoadWarning{{}, {}, std::string(text)});
    return;
  }
  Scope& s = scopes_.back();
  if (s.Entry == std::string::npos) {
    s.Entry = list_.size();
    list_.push_back(LoadWarning{s.Object, s.ClassName, std::string(text)});
  } else {
    list_[s.Entry].Text += "; ";
    list_[s.Entry].Text += text;
  }
}

void LoadWarnings::Changed(std::string_view setting, int64_t stored, int64_t used) {
  Add(std::string(setting) + " " + std::to_string(stored) + " \xE2\x86\x92 " + std::to_string(used));
}

int32_t LoadWarnings::Clamped(int32_t v, int32_t lo, int32_t hi, std::string_view setting) {
  const int32_t used = std::clamp(v, lo, hi);
  if (used != v) Changed(setting, v, used);
  return used;
}

LoadWarnings::ObjectScope::ObjectScope(LoadWarnings& w, std::string object, std::string className) : w_(w) {
  w_.scopes_.push_back(Scope{std::move(object), std::move(className), std::string::npos});
}

LoadWarnings::ObjectScope::~ObjectScope() { w_.scopes_.pop_back(); }

}  // namespace telvarin
