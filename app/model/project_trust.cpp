/*
 * Decides whether an opened project may load libraries or start programs. Opened resets the
 * decision, and the first Allowed call settles it. Projects without such code or inside a trusted
 * folder pass; otherwise the user is asked through Ask, and the project's folder may be remembered
 * through TrustFolder. The decision is cached until the next Opened.
 */
#include "app/model/project_trust.h"

#include <filesystem>
#include <system_error>

#include "core/encoding.h"
#include "core/language.h"

namespace telvarin {

namespace fs = std::filesystem;

namespace {

// Absolute, normal, links resolved as far as the path exists, and without a
// trailing '/'.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return {};
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

bool InTrustedFolder(const std::string& file, const std::vector<std::string>& folders) {
  if (file.empty()) return false;
  const std::string f = Canonical(file);
  if (f.empty()) return false;
  for (const std::string& folder : folders) {
    // Relative folder entries are skipped.
    if (folder.empty() || folder[0] != '/') continue;
    const std::string d = Canonical(folder);
    if (d.empty()) continue;
    // The folder must be a proper prefix followed by '/', so /data/ab does not cover /data/abc/x;
    // a root entry covers everything.
    if (d == "/" || (f.size() > d.size() && f.compare(0, d.size(), d) == 0 && f[d.size()] == '/')) return true;
  }
  return false;
}

void ProjectTrust::Opened(const std::string& path) {
  path_ = path;
  decision_.reset();
  if (allowAll_ || path.empty()) decision_ = true;
}

bool ProjectTrust::Allowed(const std::function<std::vector<std::string>()>& code,
                           const std::vector<std::string>& trustedFolders) {
  // A cached answer skips both the code listing and the question.
  if (decision_) return *decision_;
  const std::vector<std::string> list = code ? code() : std::vector<std::string>();
  if (list.empty() || InTrustedFolder(path_, trustedFolders)) {
    decision_ = true;
    return true;
  }
  // Without Ask, the answer is DoNotRun.
  const TrustChoice choice = Ask ? Ask(Question(list)) : TrustChoice::DoNotRun;
  if (choice == TrustChoice::TrustFolder && TrustFolder) {
    std::error_code ec;
    std::string folder = fs::absolute(path_, ec).parent_path().lexically_normal().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    TrustFolder(folder);
  }
  // Any choice other than DoNotRun allows running.
  decision_ = choice != TrustChoice::DoNotRun;
  return *decision_;
}

std::string ProjectTrust::Question(const std::vector<std::string>& code) {
  std::string text = Tr("Dieses Projekt lädt Bibliotheken / startet Programme:",
                        "This project loads libraries / starts programs:");
  text += "\n";
  for (const std::string& line : code) text += "\n" + Cp1252ToUtf8(line);
  return text;
}

}  // namespace telvarin
