/*
 * Checks when code that comes with a project may run. InTrustedFolder decides whether a project
 * file lies in one of the trusted folders, going through links and "..", and matching whole folder
 * names. ProjectTrust gets two callbacks, Ask and TrustFolder. Opened starts a new opened project
 * with no decision. Allowed then asks at most once, keeps the answer in Decision, and skips the
 * question when there is no code, the folder is trusted or the path is empty. AllowAll lets later
 * projects through without asking.
 */
#include "app/model/project_trust.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/language_guard.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
  const char* Name;
  const char* File;  // below the test's folder
  // Entries that begin with "@" have it replaced by the test folder's path before the check.
  std::vector<std::string> Folders;  // "@" stands for the test's folder
  bool Trusted;
};

class TrustedFolderCase : public ::testing::TestWithParam<FolderCase> {};

TEST_P(TrustedFolderCase, Membership) {
  TempFolder dir;
  fs::create_directories(dir.File("work/sub"));
  fs::create_directories(dir.File("workshop"));
  // "link" points to "work", so ThroughALink expects the file's real location to be the one
  // matched.
  fs::create_directory_symlink(dir.File("work"), dir.File("link"));
  std::vector<std::string> folders;
  for (const std::string& f : GetParam().Folders) folders.push_back(f.starts_with('@') ? dir.Path() + f.substr(1) : f);
  EXPECT_EQ(InTrustedFolder(dir.File(GetParam().File), folders), GetParam().Trusted);
}

INSTANTIATE_TEST_SUITE_P(
    ProjectTrust, TrustedFolderCase,
    ::testing::Values(FolderCase{"InTheFolder", "work/a.prj", {"@work/"}, true},
                      FolderCase{"WithoutTrailingSlash", "work/a.prj", {"@work"}, true},
                      FolderCase{"BelowTheFolder", "work/sub/a.prj", {"@work/"}, true},
                      FolderCase{"SecondEntry", "work/a.prj", {"@other/", "@work/"}, true},
                      FolderCase{"ThroughALink", "link/a.prj", {"@work/"}, true},
                      FolderCase{"DotDotLeavesIt", "work/../a.prj", {"@work/"}, false},
                      // A folder whose name begins like the trusted one's is another folder.
                      FolderCase{"SameBeginning", "workshop/a.prj", {"@work"}, false},
                      FolderCase{"Above", "a.prj", {"@work/"}, false},
                      FolderCase{"NoFolders", "work/a.prj", {}, false},
                      FolderCase{"EmptyEntryTrustsNothing", "work/a.prj", {""}, false},
                      FolderCase{"RelativeEntryTrustsNothing", "work/a.prj", {"./"}, false},
                      FolderCase{"Root", "work/a.prj", {"/"}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// One opened project with code, asked through a fake answer.
class ProjectTrustTest : public ::testing::Test {
 protected:
  ProjectTrustTest() {
    // Records each question and returns whatever `answer` holds at that moment, so a test can
    // change the answer between calls.
    trust.Ask = [this](const std::string& question) {
      questions.push_back(question);
      return answer;
    };
    // Records the folder that the TrustFolder answer hands over, so the tests can check it.
    trust.TrustFolder = [this](const std::string& folder) { trusted.push_back(folder); };
  }
  bool Allowed() {
    // The lambda captures `this`, so each call sees the current contents of `code`.
    return trust.Allowed([this] { return code; }, trustedFolders);
  }

  TempFolder dir;
  ProjectTrust trust;
  // These are the entries the question lists, one per line after a blank line.
  std::vector<std::string> code{"/lib/x.so", "\"/bin/prog\" -a"};
  std::vector<std::string> trustedFolders;
  TrustChoice answer = TrustChoice::DoNotRun;
  std::vector<std::string> questions, trusted;
  LanguageGuard german_{0};
};

TEST_F(ProjectTrustTest, AsksOncePerOpenedProject) {
  struct Case {
    TrustChoice Answer;
    bool Allowed;
    bool FolderTrusted;
  };
  for (const Case& c : {Case{TrustChoice::Run, true, false}, Case{TrustChoice::DoNotRun, false, false},
                        Case{TrustChoice::TrustFolder, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.Answer));
    questions.clear();
    trusted.clear();
    answer = c.Answer;
    trust.Opened(dir.File("p.prj"));
    // Opened clears any earlier decision, so each loop pass starts unanswered.
    EXPECT_FALSE(trust.Decision().has_value());
    EXPECT_EQ(Allowed(), c.Allowed);
    EXPECT_EQ(Allowed(), c.Allowed);  // the second run start is not asked
    EXPECT_EQ(trust.Decision(), c.Allowed);
    EXPECT_EQ(questions, std::vector<std::string>{
                             "Dieses Projekt lädt Bibliotheken / startet Programme:\n\n/lib/x.so\n\"/bin/prog\" -a"});
    // With TrustFolder the project's own folder, dir.Path(), is handed over.
    EXPECT_EQ(trusted, c.FolderTrusted ? std::vector<std::string>{dir.Path()} : std::vector<std::string>{});
  }
}

TEST_F(ProjectTrustTest, NotAskedWhenThereIsNothingToAskAbout) {
  struct Case {
    const char* Name;
    std::string Path;
    bool HasCode;
    bool FolderTrusted;
  };
  for (const Case& c : {Case{"WithoutCode", dir.File("p.prj"), false, false},
                        Case{"FromATrustedFolder", dir.File("p.prj"), true, true},
                        Case{"MadeInThisSession", "", true, false}}) {
    SCOPED_TRACE(c.Name);
    code = c.HasCode ? std::vector<std::string>{"/lib/x.so"} : std::vector<std::string>{};
    trustedFolders = c.FolderTrusted ? std::vector<std::string>{dir.Path()} : std::vector<std::string>{};
    trust.Opened(c.Path);
    EXPECT_TRUE(Allowed());
    EXPECT_TRUE(questions.empty());
  }
}

TEST_F(ProjectTrustTest, EachOpenedProjectAsksAgainUntilAllIsAllowed) {
  trust.Opened(dir.File("p.prj"));
  EXPECT_FALSE(Allowed());
  // Reopening the same path starts over: the earlier refusal no longer holds and the next Allowed
  // asks again.
  trust.Opened(dir.File("p.prj"));  // opened again
  answer = TrustChoice::Run;
  EXPECT_TRUE(Allowed());
  EXPECT_EQ(questions.size(), 2u);

  // After AllowAll even a newly opened project with code is allowed without a question.
  trust.AllowAll();  // a compiled program
  trust.Opened(dir.File("q.prj"));
  EXPECT_TRUE(Allowed());
  EXPECT_EQ(questions.size(), 2u);
}

TEST_F(ProjectTrustTest, WithoutAnyoneToAskNothingRuns) {
  // With no Ask callback the answer is refusal.
  trust.Ask = nullptr;
  trust.Opened(dir.File("p.prj"));
  EXPECT_FALSE(Allowed());
}

TEST_F(ProjectTrustTest, QuestionInEnglishWithModelTexts) {
  LanguageGuard english(1);
  // With language index 1 the question comes in English, and the path's non-ASCII byte comes back
  // in another byte form rather than unchanged.
  EXPECT_EQ(ProjectTrust::Question({"/m\xFC/x.so"}),
            "This project loads libraries / starts programs:\n\n/m\xC3\xBC/x.so");
}

}  // namespace
}  // namespace telvarin
