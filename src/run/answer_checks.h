// Which names an answer may give for the input or the processed file: not the tool's own working files, and
// nothing but a regular file where a file exists. A refused answer is said on the console and asked again.
#pragma once

#include <string>

#include "os/failure.h"

// True when `name` can be the input or the processed file; false, with `failure` saying why ("maps.ide is a folder,
// not a file", without a full stop), when it can't. A name that names nothing yet can be.
bool acceptsName(const std::string& name, os::Failure& failure);

// Why the tool won't write through `name`, a symbolic link (or a chain of them) of which one lies in a shared
// folder (sticky and writable by all) and belongs neither to the user running the tool nor to the folder's
// owner: anyone may plant such a link to send the result into another file. True when nothing is in the way; false
// with `failure` saying that.
bool hasNoPlantedLink(const std::string& name, os::Failure& failure);

// The absolute path a name leads to: symbolic links are followed, also to a file that does not exist yet.
std::string destinationOf(const std::string& name);

// A key that is the same for two names exactly when namesTheSameFile holds for them: the file's identity when
// it exists, else the path it would have. For comparing many names at once.
std::string fileIdentity(const std::string& name);

// True when the two names lead to one file, existing or not: in any spelling of the path, through symbolic links,
// and in any letter case on Windows.
bool namesTheSameFile(const std::string& a, const std::string& b);
