#include "generator/output_files.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>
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

// Writes all of `bytes` to the open file; false with errno set when it could not.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file is written whole or not at all: the bytes go to a new file beside
// it, which then takes its name. A link planted under that name is replaced,
// never followed, and a write that fails (a full disk) leaves the old file as
// it was rather than empty.
void writeWholeFile(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw platform::HostFailure{"cannot create " + path + ": " + std::strerror(errno)};
  // A new file gets the permissions any new file of the user gets.
  mode_t mask = ::umask(0);
  ::umask(mask);
  bool written = ::fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    ::unlink(temporary.c_str());
    throw platform::HostFailure{"cannot write " + path + ": " + std::strerror(error)};
  }
}

bool isLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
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
    bool unsafe = ch < 0x20 || ch == 0x7F || std::strchr("/\\*?:|\"<>", ch) != nullptr ||
                  (i == 0 && ch == '.');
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

  std::error_code ec;
  if (std::filesystem::is_directory(archivePath, ec)) fail(archivePath + " is a folder");
  // libzip writes a new archive beside the old one and renames it over the
  // name. An archive of that name is added to; a link in its place is not
  // read (it could bring another archive's entries into this one) but
  // replaced by a new archive.
  int flags = isLink(archivePath) ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CREATE;
  int errorCode = 0;
  zip_t* zip = zip_open(archivePath.c_str(), flags, &errorCode);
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
