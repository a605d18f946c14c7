// What quorvantel.exe carries, read back from the built file with the tools a Windows
// developer would use on it: what it imports, its manifest, its version information; and
// what the release archive holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "command_output.h"
#include "version_resource.h"

namespace {

constexpr const char* Program = QUORVANTEL_BINARY;
constexpr const char* Version = QUORVANTEL_VERSION;

// The tool's stdout; the test fails (and the result is empty) if it did not run cleanly.
std::string ToolOutput(const std::vector<std::string>& arguments) {
  std::string why;
  const std::optional<CommandOutput> result = RunForOutput(arguments, &why);
  EXPECT_TRUE(result) << why;
  if (!result) return "";
  EXPECT_EQ(result->status, 0) << arguments[0] << ": " << result->errors;
  return result->output;
}

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The functions the program imports, by DLL (named in lower case), from objdump's listing
// of the import tables.
std::map<std::string, std::set<std::string>> Imports(const std::string& listing) {
  std::map<std::string, std::set<std::string>> imports;
  std::istringstream lines(listing);
  std::string line;
  std::set<std::string>* functions = nullptr;
  const std::regex dllName(R"(^\s*DLL Name:\s*(\S+)\s*$)");
  // An entry of the hint/name table: its address, its hint, its name.
  const std::regex entry(R"(^\s*[0-9a-fA-F]+\s+\d+\s+(\w+)\s*$)");
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, match, dllName)) {
      functions = &imports[Lowered(match[1])];
    } else if (line.find_first_not_of(" \t") == std::string::npos) {
      functions = nullptr;
    } else if (functions && std::regex_match(line, match, entry)) {
      functions->insert(match[1]);
    }
  }
  return imports;
}

struct Import {
  const char* dll;
  const char* function;
  const char* why;
};

TEST(BuiltWindowsProgram, ImportsWhatItsPaceAndItsFailureBoxNeed) {
  const auto imports = Imports(ToolOutput({"x86_64-w64-mingw32-objdump", "-p", Program}));
  ASSERT_FALSE(imports.empty()) << "objdump listed no imports of " << Program;
  for (const Import& expected : {
           Import{"winmm.dll", "timeBeginPeriod", "the 1 ms timer resolution is asked for"},
           Import{"winmm.dll", "timeEndPeriod", "and given back at the end"},
           Import{"user32.dll", "MessageBoxA", "a failure is shown in a message box"},
       }) {
    const auto dll = imports.find(expected.dll);
    ASSERT_NE(dll, imports.end()) << "nothing is imported from " << expected.dll;
    EXPECT_TRUE(dll->second.contains(expected.function))
        << expected.dll << " " << expected.function << " is not imported: " << expected.why;
  }
}

TEST(BuiltWindowsProgram, NeedsOnlyTheDllsEveryWindowsHas) {
  // The compiler's runtime is linked in: the .exe is copied to a Windows machine alone.
  const std::set<std::string> system{"gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll",
                                     "winmm.dll"};
  const auto imports = Imports(ToolOutput({"x86_64-w64-mingw32-objdump", "-p", Program}));
  ASSERT_FALSE(imports.empty()) << "objdump listed no imports of " << Program;
  for (const auto& [dll, functions] : imports) {
    EXPECT_TRUE(system.contains(dll)) << Program << " needs " << dll << ", which Windows lacks";
  }
}

// The XML without its comments, which Windows does not read either.
std::string WithoutComments(const std::string& xml) {
  return std::regex_replace(xml, std::regex("<!--[\\s\\S]*?-->"), "");
}

// The text of the first element of that name, however its namespace is written; none if
// there is none.
std::optional<std::string> ElementText(const std::string& xml, const std::string& name) {
  const std::regex element("<(?:\\w+:)?" + name + "(?:\\s[^>]*)?>\\s*([^<]*?)\\s*</");
  std::smatch match;
  if (!std::regex_search(xml, match, element)) return std::nullopt;
  return match[1];
}

// Every value of that attribute on elements of that name.
std::set<std::string> AttributeValues(const std::string& xml, const std::string& element,
                                      const std::string& attribute) {
  const std::regex pattern("<(?:\\w+:)?" + element + "\\s[^>]*\\b" + attribute +
                           "\\s*=\\s*[\"']([^\"']*)[\"']");
  std::set<std::string> values;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    values.insert(Lowered((*it)[1]));
  }
  return values;
}

TEST(BuiltWindowsProgram, CarriesOneProcessManifestDeclaringItsDpiAwareness) {
  // Windows reads the process's manifest from the RT_MANIFEST resource (type 24) with the id
  // 1, and refuses to start a program with more than one among the ids 1 to 16.
  const std::string listing = ToolOutput({"wrestool", "-l", Program});
  const std::regex manifestEntry(R"(--type=24 --name=(\S+))");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(listing.begin(), listing.end(), manifestEntry);
       it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  ASSERT_EQ(names, std::vector<std::string>{"1"}) << listing;

  const std::string manifest =
      WithoutComments(ToolOutput({"wrestool", "-x", "--raw", "--type=24", "--name=1", Program}));
  ASSERT_NE(manifest.find("<assembly"), std::string::npos) << manifest;
  // Per-monitor v2 first, per-monitor where Windows 10 has no v2; the older element says
  // per-monitor to Windows 8.1 and system-aware before it.
  EXPECT_EQ(ElementText(manifest, "dpiAwareness"), "PerMonitorV2, PerMonitor");
  EXPECT_EQ(ElementText(manifest, "dpiAware"), "true/pm");
  EXPECT_EQ(AttributeValues(manifest, "requestedExecutionLevel", "level"),
            std::set<std::string>{"asinvoker"});
  const std::set<std::string> supportedWindows{
      "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
  };
  EXPECT_EQ(AttributeValues(manifest, "supportedOS", "Id"), supportedWindows);
}

// The project's version as the four numbers of the fixed version information.
std::array<uint16_t, 4> VersionNumbers(const std::string& text) {
  std::array<uint16_t, 4> numbers{};
  std::istringstream parts(text);
  std::string part;
  for (size_t i = 0; i < numbers.size() && std::getline(parts, part, '.'); ++i) {
    numbers[i] = static_cast<uint16_t>(std::stoi(part));
  }
  return numbers;
}

TEST(BuiltWindowsProgram, CarriesVersionInformationWithTheProjectsVersion) {
  const std::string resource =
      ToolOutput({"wrestool", "-x", "--raw", "--type=16", "--name=1", Program});
  std::string why;
  const std::optional<VersionInformation> information = ReadVersionInformation(resource, &why);
  ASSERT_TRUE(information) << why;

  EXPECT_EQ(information->fileVersion, VersionNumbers(Version));
  EXPECT_EQ(information->productVersion, VersionNumbers(Version));
  constexpr uint32_t Application = 1;  // VFT_APP
  EXPECT_EQ(information->fileType, Application);

  const std::map<std::string, std::string> expected{
      {"FileDescription", "Quorvantel"},
      {"ProductName", "Quorvantel"},
      {"FileVersion", Version},
      {"ProductVersion", Version},
      {"OriginalFilename", "quorvantel.exe"},
  };
  for (const auto& [name, value] : expected) {
    const auto found = information->strings.find(name);
    ASSERT_NE(found, information->strings.end()) << "no " << name;
    EXPECT_EQ(found->second, value) << name;
  }
  const auto copyright = information->strings.find("LegalCopyright");
  ASSERT_NE(copyright, information->strings.end()) << "no LegalCopyright";
  EXPECT_NE(copyright->second.find("The Quorvantel authors"), std::string::npos)
      << copyright->second;
  EXPECT_NE(copyright->second.find("MIT License"), std::string::npos) << copyright->second;
}

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(WindowsReleaseArchive, HoldsExactlyTheProgramItsReadmeAndTheLicence) {
  const std::string archive = QUORVANTEL_RELEASE_ARCHIVE;
  ASSERT_TRUE(std::filesystem::exists(archive)) << archive << " was not made";
  EXPECT_EQ(std::filesystem::path(archive).filename(),
            std::string("quorvantel-") + Version + "-windows-x64.zip");

  std::istringstream listing(ToolOutput({"unzip", "-Z1", archive}));
  std::set<std::string> entries;
  for (std::string entry; std::getline(listing, entry);) entries.insert(entry);
  EXPECT_EQ(entries, (std::set<std::string>{"quorvantel.exe", "README.txt", "LICENSE"}));

  // The program in the archive is the one built and tested.
  const std::string packed = ToolOutput({"unzip", "-p", archive, "quorvantel.exe"});
  EXPECT_TRUE(packed == FileBytes(Program)) << "the archive's quorvantel.exe is another file";
  const std::string readme = ToolOutput({"unzip", "-p", archive, "README.txt"});
  EXPECT_NE(readme.find(std::string("Quorvantel ") + Version), std::string::npos) << readme;
  // The licence in the archive is the project's own.
  const std::string licence = ToolOutput({"unzip", "-p", archive, "LICENSE"});
  EXPECT_TRUE(licence == FileBytes(std::string(QUORVANTEL_SOURCE_DIR) + "/LICENSE"))
      << "the archive's LICENSE is another text:\n"
      << licence;
}

}  // namespace
