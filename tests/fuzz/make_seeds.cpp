// Writes the seeds of every fuzz target into a folder:
//   make_seeds DIR [EXAMPLES]
// DIR/<name> holds the seeds of the target fuzz_<name>: generated circuits
// in each stored form, settings files as the program writes them, a few
// hand-made texts with the quirks the readers must take, and the example
// projects of EXAMPLES (those of at most 16 KiB) in every form that fits,
// and recorder data files.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/model/settings.h"
#include "cli/text_form.h"
#include "components/memory.h"
#include "core/bibo.h"
#include "core/bt_makro.h"
#include "core/file_format.h"
#include "core/ini_file.h"
#include "core/registry.h"
#include "frontpanel/frontpl.h"
#include "frontpanel/recorders.h"
#include "hardware/hardware_ini.h"
#include "project/project_file.h"
#include "tests/fuzz/fuzz_projects.h"
#include "tools/circuit_gen.h"

using namespace telvarin;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Root output folder that main sets from its first argument. Each target's seeds go into a
// subfolder named after the target, and main creates all of those subfolders before any writer
// runs.
fs::path g_dir;

// A file that cannot be opened is skipped without a message. A missing target folder therefore
// loses only that seed and does not stop the run.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  std::FILE* f = std::fopen((g_dir / target / name).c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The text's bytes go out unchanged, so CR LF, lone CR and control bytes reach the seed exactly as
// written here.
void WriteText(const std::string& target, const std::string& name, const std::string& text) {
  Write(target, name, Bytes(text.begin(), text.end()));
}

// One byte choosing what a target reads, then the bytes.
Bytes Chosen(uint8_t choice, const std::string& text) {
  // For example, Chosen(2, "ab") gives the bytes {2, 'a', 'b'}. The settings target takes data[0]
  // % 3, so a leading 2 picks its colours case.
  Bytes b{choice};
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

// Reads back a file the program itself just wrote, so the seed holds the program's own output byte
// for byte.
std::string Slurp(const fs::path& path) {
  const Bytes b = ReadWholeFile(path.string());
  return std::string(b.begin(), b.end());
}

// A project in every form a target reads it in.
void Circuits(const std::string& name, Project& p) {
  // The compiled form takes a callback; here it returns a constant, so nothing else feeds that
  // value.
  Write("project", name + ".prj", SaveProjectBytes(p));
  Write("comp_mod", name + ".mod", SaveCompiledProjectBytes(p, [] { return 1234; }));
  WriteText("text_form", name + ".json", cli::ExportText(p));
  // Each clipboard seed starts with one byte: 0 before the save with the last flag false (.clip),
  // 1 before the save with it true (.bib).
  TWriter clip, lib;
  clip.WriteByte(0);
  p.Root.SaveCircuit(clip, false, false);
  lib.WriteByte(1);
  p.Root.SaveCircuit(lib, false, true);
  Write("clipboard", name + ".clip", clip.Take());
  Write("clipboard", name + ".bib", lib.Take());
  // Only the first macro in the root becomes a macro seed, because of the break. A project without
  // a macro writes no .mak seed.
  for (const auto& o : p.Root.Objects)
    if (o->IsMacro) {
      const auto& m = static_cast<const TMakro&>(*o);
      Write("macro", name + ".mak", SaveMacroBytes(*m.InnerCircuit(), *m.Page, p.Panel));
      break;
    }
}

void GeneratedCircuits() {
  {
    Project p;
    fuzz::PlaceEveryClass(p);
    Circuits("every_class", p);
    // Scratch folder for files the panel writes under names of its own choosing. It is removed at
    // the end so it never becomes a seed folder.
    const fs::path scratch = g_dir / "scratch";
    fs::create_directories(scratch);
    p.Panel.SaveSettingsFile((scratch / "a.EST").string(), "/x/every_class.prj");
    WriteText("panel_settings", "every_class.EST", Slurp(scratch / "a.EST"));
    // The default-settings file name is derived from the project path. The loop therefore picks
    // any file ending in "_Default.set" rather than assuming the exact name.
    p.Panel.WriteDefaultSettings((scratch / "every_class.prj").string());
    for (const auto& e : fs::directory_iterator(scratch))
      if (e.path().string().ends_with("_Default.set")) WriteText("panel_settings", "default.set", Slurp(e.path()));
    fs::remove_all(scratch);
  }
  {
    Project p;
    gen::BuildNestedGateChain(p.Root, 24, 3, 5);
    Circuits("nested_macros", p);
  }
  {
    Project p;
    gen::BuildGateChain(p.Root, 16, 9, true);
    gen::BuildInverterRing(p.Root, 3);
    Circuits("gate_chain", p);
  }
  {
    Project p;
    fuzz::PlaceEveryDevice(p);
    Circuits("every_device", p);
    IniFile ini;
    // One hardware settings text from the every-device project serves two targets: the hardware
    // reader and the plain INI reader.
    hw::WriteHardwareIni(p.Root, ini);
    WriteText("hardware_ini", "every_device.ini", ini.Text());
    WriteText("ini", "hardware.ini", ini.Text());
  }
}

// Palette libraries: one per library of the registry, as make_bib writes them.
void Libraries() {
  // Writes one seed per registry library, named after the library, holding the library file bytes
  // for that library's class names.
  for (const std::string& library : ClassRegistry::Instance().Libraries())
    Write("bib", library, LibraryFileBytes(ClassRegistry::Instance().NamesInLibrary(library)));
}

// The settings are set away from their defaults: a path with a space and empty history slots. The
// program's writer then has to put each of these in the file.
void SettingsFiles() {
  const fs::path scratch = g_dir / "scratch";
  fs::create_directories(scratch);
  const SettingsLocation where(scratch.string(), scratch.string(), true);
  Settings s;
  s.Grid = true;
  s.MainWindow = {false, 10, 20, 800, 600};
  s.MacroFolder = "/opt/telvarin/Makros/TTL/";
  s.ProjectsFolder = "/home/user/Projekte";
  s.History = {"/home/user/a.prj", "/home/user/b b.prj", "", ""};
  SaveSettings(where, s, false);
  SaveHistory(where, s, false);
  const std::string settings = Slurp(scratch / kSettingsFileName);
  fs::remove_all(scratch);
  // The same text goes to the settings target behind choice byte 0 (TELVARIN.INI) and to the INI
  // target with no prefix.
  Write("settings", "telvarin.ini", Chosen(0, settings));
  WriteText("ini", "telvarin.ini", settings);
  Write("settings", "sprache.ini", Chosen(1, "[Sprache]\r\nSprache=1\r\n"));
  // All sixteen entries start at zero. Setting only the first and the last checks that both ends
  // of the array are formatted.
  CustomColours colours{};
  colours[0] = 0x0080FF;
  colours[15] = 0xFFFFFF;
  Write("settings", "colors.dat", Chosen(2, FormatCustomColours(colours)));
}

// What the INI readers meet in files written by hand or by other programs.
void HandMadeTexts() {
  // Covers a UTF-8 BOM, a key before any section, padding around keys and values, a duplicate key
  // differing only in case, a quoted value, INT32_MAX in hex, a number with trailing letters, one
  // past INT32_MAX, a section name with spaces, LF-only and CR-only line ends, a bracket inside a
  // section name, an empty key and a trailing 0x1A.
  const std::string quirks =
      "\xEF\xBB\xBF; comment\r\nstray=1\r\n[Options]\r\n  Raster = 1 \r\nraster=0\r\nHint=\"  quoted \"\r\n"
      "X=0x7FFFFFFF\r\nY=-12abc\r\n\r\n[ options ]\r\nW=2147483648\n[History]\rD1='/a/b.prj'\r\n[x]y]\r\n=\r\n\x1a";
  WriteText("ini", "quirks.ini", quirks);
  Write("settings", "quirks.ini", Chosen(0, quirks));
  WriteText("panel_settings", "quirks.set",
            "[Telvarin]\r\nProject=X\r\nWindow state=0\r\nLeft=-5\r\n[MainModul.S1]\nStatus=1\nstatus=0\n[]\n=x\n");
  // The choice byte picks the memory size 1 << (8 + b % 9). So 0 gives 256 bytes and 8 gives
  // 65536. The last line "GG12" has no valid first digits.
  Write("memory_text", "hex.txt", Chosen(0, "00\r\nFF\r\n7a\r\nA5 5A\r\nGG12\r\n"));
  Write("memory_text", "wide.txt", Chosen(8, "0102030405060708090A0B0C0D0E0F10\n"));
}

void MemoryTexts() {
  const fs::path scratch = g_dir / "scratch";
  fs::create_directories(scratch);
  std::vector<uint8_t> content(256);
  // The values wrap at 256, so the ramp covers many byte values. For example, i = 40 gives 280,
  // which is stored as 24.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7);
  SaveMemoryText((scratch / "m.txt").string(), content);
  // Choice byte 0 makes the target's memory 256 bytes, the same size as this content.
  Write("memory_text", "ramp.txt", Chosen(0, Slurp(scratch / "m.txt")));
  fs::remove_all(scratch);
}

// Recorder data files as the recorder writes them: a few samples on two
// channels, a comment and a print caption; and the same with LF line ends.
void GrfFiles() {
  TFPGraf e;
  e.TimeBaseIndex = 3;
  // The time base is applied before any sample is appended.
  e.ApplyTimeBase();
  for (int k = 0; k < 40; ++k) {
    // Only channels 0 and 2 get samples, so channel 1 stays empty in the file. Channel 0 steps
    // through -3.5 .. 2.5.
    e.AppendSample(0, k * 0.01, k % 7 - 3.5);
    e.AppendSample(2, k * 0.01, 1e-3 * k * k);
  }
  TKommentar note;
  note.Text = "x=0.1 ; 2";
  note.X = 0.1;
  note.Y = 2;
  note.LabelX = 0.15;
  note.LabelY = 2.5;
  e.Graf.Comments.push_back(note);
  // The second caption is empty, so an empty caption line is part of the seed.
  e.Graf.Captions = {"Messung 1", ""};
  const std::string file = e.DataFile();
  WriteText("grf", "recording.grf", file);
  std::string lf;
  // Dropping every CR turns CR LF into LF and changes nothing else.
  for (char c : file)
    if (c != '\r') lf += c;
  WriteText("grf", "recording_lf.grf", lf);
  // A recorder with no samples, comments or captions gives the smallest data file.
  WriteText("grf", "empty.grf", TFPGraf().DataFile());
}

void Examples(const fs::path& folder) {
  std::error_code ec;
  // With an error code, a missing folder just ends the loop. file_size then reports its error
  // value, which is larger than 16384, so unreadable entries are skipped too.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().extension() != ".prj" || fs::file_size(e.path(), ec) > 16384) continue;
    const std::string name = e.path().stem().string();
    const std::string bytes = Slurp(e.path());
    // The raw bytes become project and macro seeds before parsing. Files the reader refuses are
    // still seeds for those targets; only files that load also get compiled and text forms.
    WriteText("project", name + ".prj", bytes);
    WriteText("macro", name + ".prj", bytes);
    Project p;
    try {
      LoadProjectBytes(Bytes(bytes.begin(), bytes.end()), p);
    } catch (const std::exception&) {
      continue;
    }
    // The constant differs from the one used in Circuits. Each compiled seed is written with
    // whatever that callback returns.
    Write("comp_mod", name + ".mod", SaveCompiledProjectBytes(p, [] { return 4321; }));
    WriteText("text_form", name + ".json", cli::ExportText(p));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 and a usage line unless there are one or two arguments.
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_seeds DIR [EXAMPLES]\n");
    return 2;
  }
  g_dir = argv[1];
  // All twelve target folders must exist first, since Write silently skips files it cannot open.
  for (const char* target : {"project", "macro", "clipboard", "text_form", "comp_mod", "bib", "ini", "settings",
                             "hardware_ini", "panel_settings", "memory_text", "grf"})
    fs::create_directories(g_dir / target);
  GeneratedCircuits();
  Libraries();
  SettingsFiles();
  HandMadeTexts();
  MemoryTexts();
  GrfFiles();
  if (argc == 3) Examples(argv[2]);
  return 0;
}
