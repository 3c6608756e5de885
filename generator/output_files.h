// What leaving the menu saves: the application file, the description file
// and the zip archive that packs them.
#pragma once

#include <string>

#include "generator/applicant.h"

namespace generator {

inline constexpr const char* kAppFileName = "vorlan.app";
inline constexpr const char* kDescriptionFileName = "file_id.diz";

// The bytes of each file: CR LF line ends, answers byte for byte as typed.
std::string appFileText(const Applicant& a);
std::string descriptionFileText(const Applicant& a);

// The archive's name as CP437 text: the handle's first two characters and
// "-vrnap.zip". A character that would change where the archive is written
// (a path separator, a control character, or a leading dot) or that DOS
// could not put in a file name (* ? : | " < >) becomes "_".
std::string archiveName(const std::string& handle);

// Create or replace the file in `directory` (empty: the current directory),
// through a new file renamed over the name: a link of that name is replaced,
// not followed, and a failed write keeps the old file. A file that cannot be
// written throws platform::HostFailure naming it.
void writeAppFile(const Applicant& a, const std::string& directory = {});
void writeDescriptionFile(const Applicant& a, const std::string& directory = {});

// Adds `fileName` from `directory` to the zip archive `archive` (CP437, as
// archiveName gives it) with the strongest deflate, replacing an entry of the
// same name and creating the archive when it is missing. Returns once the
// archive is written; a failure throws platform::HostFailure naming it.
void runArchiver(const std::string& archive, const std::string& fileName,
                 const std::string& directory = {});

}  // namespace generator
