#pragma once
// Helpers for the tests of the file-backed services.

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace servicetest {
using testsupport::LogCapture;
using testsupport::TempDir;
}  // namespace servicetest
