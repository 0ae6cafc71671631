#include "veltrane/veltrane.h"

#include <gtest/gtest.h>

extern "C" size_t VeltraneHeaderRecordSizeAsC(void);
extern "C" size_t VeltraneHeaderStreamBufferSizeAsC(void);

TEST(Header, SameRecordLayoutInCAndCxx) {
  EXPECT_EQ(VeltraneHeaderRecordSizeAsC(), sizeof(PlugInInfoRecord));
  EXPECT_EQ(VeltraneHeaderStreamBufferSizeAsC(), sizeof(StreamBuffer));
}
