#pragma once

// The Win32 types and constants that portable code names come from the system headers on Windows.

#include <windows.h>
