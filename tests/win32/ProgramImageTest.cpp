// The header of the built Varnol.exe as Windows' own image helper reads it.
#include <gtest/gtest.h>
#include <windows.h>

#include <imagehlp.h>

#include <string>

#include "app/DeviceFileWriter.h"

namespace {

std::wstring ProgramPath() { return GetModuleDirectory() + L"..\\bin\\Varnol.exe"; }

TEST(ProgramImage, ChecksumIsTheOneWindowsComputes) {
    DWORD inHeader = 0;
    DWORD computed = 0;
    ASSERT_EQ(MapFileAndCheckSumW(ProgramPath().c_str(), &inHeader, &computed), CHECKSUM_SUCCESS);
    EXPECT_NE(computed, 0u);
    EXPECT_EQ(inHeader, computed);
}

}  // namespace
