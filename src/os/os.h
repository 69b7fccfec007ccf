// The one seam between the tool and the operating system, by concern: files by descriptor, names and folders,
// places, the console's channels, the process. *_posix.cpp or *_windows.cpp implement it, names.cpp what both share.
#pragma once

#include "console_channels.h"
#include "failure.h"
#include "files.h"
#include "names.h"
#include "places.h"
#include "process.h"
