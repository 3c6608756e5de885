#include "generator/output_files.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <zip.h>

#include "generator/title_logo.h"
#include "platform/cp437.h"
#include "platform/disk.h"
#include "platform/machine.h"

namespace generator {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

struct CategorySection {
  std::string_view title;
  std::array<std::string_view, 4> labels;
};

constexpr std::array<CategorySection, kCategoryCount> kSections = {{
    {"Ansi App",
     {"Number of Ansi's Made: ", "Length per Ansi: ", "Does Aski? : ", "Gets Ideas Easily: "}},
    {"Vga Artist App",
     {"Number of Vga's Made: ", "Length per Vga: ", "Vorlan Ink d00d? : ", "Gets Ideas Easily: "}},
    {"Literature App",
     {"Number of Lit's Made: ", "Length per Lit: ", "Does Colour in Lit? : ",
      "Gets Ideas Easily: "}},
    {"Coder App",
     {"Number of Prog's Made: ", "Length per Prog: ", "Does Loaders? : ", "Gets Ideas Easily: "}},
    {"Courier App",
     {"Modem Speed: ", "Number of LD BBS's: ", "Has Inet Access? : ",
      "How they toss stuff around:"}},
    {"Affiliation BBS App",
     {"Number of Nodes: ", "Total Megs Online: ", "Netmail? : ", "What can they offer? : "}},
    {"Composer App",
     {"Number of Music's Made: ", "Length per Music: ", "Records own Samples? : ",
      "Stuff they make: "}},
}};

// The logo lines with the colour changes that make an ANSI viewer show them
// as the screen does.
constexpr std::array<std::string_view, 9> kLogoColourPrefix = {
    "\x1b[0;1;30m", "", "", "\x1b[0m", "", "", "\x1b[0;1m", "\x1b[0;1m", "\x1b[0;1m"};
constexpr std::array<std::string_view, 9> kLogoWordsPrefix = {
    "", "", "", "", "", "", "", "\x1b[0m", "\x1b[0;1;30m"};

// An ANSI viewer returns to its normal colours after the application.
constexpr std::string_view kLastLine = "\x1b[0m";

void addLine(std::string& out, std::string_view a, std::string_view b = {}) {
  out += a;
  out += b;
  out += kLineEnd;
}

std::string hostPath(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : platform::joinPath(directory, name);
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw platform::HostFailure{"cannot create " + path + ": " + std::strerror(errno)};
  std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
  int writeError = written == bytes.size() ? 0 : errno;
  if (std::fclose(f) != 0 && writeError == 0) writeError = errno;
  if (written != bytes.size() || writeError != 0)
    throw platform::HostFailure{"cannot write " + path + ": " +
                                std::strerror(writeError ? writeError : EIO)};
}

}  // namespace

std::string appFileText(const Applicant& a) {
  std::string out;
  for (std::size_t i = 0; i < titleLogo.size(); ++i) {
    out += kLogoColourPrefix[i];
    out += titleLogo[i].art;
    out += kLogoWordsPrefix[i];
    addLine(out, titleLogo[i].words);
  }
  addLine(out, "\x1b[1;37m");
  addLine(out, "User Shit");
  addLine(out, "Handle: ", a.handle);
  addLine(out, "RealName: ", a.realName);
  addLine(out, "Age: ", a.age);
  addLine(out, "Gender: ", a.gender);
  addLine(out, "Phone #: ", a.voicePhone);
  addLine(out, "Year: ", a.yearsInScene);
  addLine(out, "Location: ", a.location);
  addLine(out, "E-Mail Address: ", a.email);
  addLine(out, "");
  addLine(out, "Computer Shit");
  addLine(out, "Type of Computer: ", a.computerType);
  addLine(out, "Total HD Space: ", a.totalMeggage);
  addLine(out, "Monitor Size: ", a.monitorSize);
  addLine(out, "Pheriphals: ", a.peripherals);
  addLine(out, "Modem: ", a.modemType);
  if (a.runsBoard == "y" || a.runsBoard == "Y") {
    addLine(out, "");
    addLine(out, "BBS Shit");
    addLine(out, "BBS Name: ", a.boardName);
    addLine(out, "BBS #: ", a.boardPhone);
    addLine(out, "BBS HD Space: ", a.megsOnline);
    addLine(out, "BBS Time Online: ", a.timeRunning);
    addLine(out, "BBS NuP: ", a.newUserPassword);
    addLine(out, "BBS Position for App: ", a.boardPosition);
  }
  for (int k = 0; k < kCategoryCount; ++k) {
    const CategoryAnswers& own = a.categories[static_cast<std::size_t>(k)];
    if (!own.visited) continue;
    const CategorySection& s = kSections[static_cast<std::size_t>(k)];
    addLine(out, "");
    addLine(out, s.title);
    addLine(out, s.labels[0], own.madeCount);
    addLine(out, s.labels[1], own.lengthEach);
    addLine(out, s.labels[2], own.yesNo == "y" ? "Yes" : "No!");
    addLine(out, s.labels[3], own.freeText);
  }
  addLine(out, kLastLine);
  return out;
}

std::string descriptionFileText(const Applicant& a) {
  std::string out;
  addLine(out, a.handle);
  addLine(out, a.email);
  addLine(out,
          "V\xfa"
          "O\xfa"
          "R\xfa"
          "L\xfa"
          "A\xfa"
          "N");
  return out;
}

std::string archiveName(const std::string& handle) {
  std::string prefix = handle.substr(0, 2);
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    auto ch = static_cast<unsigned char>(prefix[i]);
    bool unsafe = ch < 0x20 || ch == 0x7F || ch == '/' || ch == '\\' || (i == 0 && ch == '.');
    if (unsafe) prefix[i] = '_';
  }
  return prefix + "-vrnap.zip";
}

void writeAppFile(const Applicant& a, const std::string& directory) {
  writeWholeFile(hostPath(directory, kAppFileName), appFileText(a));
}

void writeDescriptionFile(const Applicant& a, const std::string& directory) {
  writeWholeFile(hostPath(directory, kDescriptionFileName), descriptionFileText(a));
}

void runArchiver(const std::string& archive, const std::string& fileName,
                 const std::string& directory) {
  const std::string archivePath = hostPath(directory, platform::cp437ToUtf8(archive));
  const std::string filePath = hostPath(directory, fileName);
  auto fail = [&](const std::string& reason) {
    throw platform::HostFailure{"cannot add " + fileName + " to " + archivePath + ": " + reason};
  };

  int errorCode = 0;
  zip_t* zip = zip_open(archivePath.c_str(), ZIP_CREATE, &errorCode);
  if (!zip) {
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    fail(reason);
  }
  zip_source_t* source = zip_source_file(zip, filePath.c_str(), 0, -1);
  zip_int64_t index = source ? zip_file_add(zip, fileName.c_str(), source, ZIP_FL_OVERWRITE) : -1;
  if (index < 0) {
    std::string reason = zip_strerror(zip);
    if (source) zip_source_free(source);
    zip_discard(zip);
    fail(reason);
  }
  if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0) {
    std::string reason = zip_strerror(zip);
    zip_discard(zip);
    fail(reason);
  }
  if (zip_close(zip) != 0) {
    std::string reason = zip_strerror(zip);
    zip_discard(zip);
    fail(reason);
  }
}

}  // namespace generator
