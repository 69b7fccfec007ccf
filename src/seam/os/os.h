// The one seam between the tool and the operating system, by concern: files by descriptor, names and folders,
// places, the console's channels, the process. posix.cpp or the *_windows.cpp implement it, names.cpp what both share.
#pragma once

#include "os/console_channels.h"
#include "os/files.h"
#include "os/names.h"
#include "os/places.h"
#include "os/process.h"
