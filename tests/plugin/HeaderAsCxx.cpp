/*
 * Compares struct sizes and one member offset as C++ sees them with the values C code returns.
 */
#include <gtest/gtest.h>

#include "veltrane/veltrane.h"
#include "veltrane/xml_tree.h"

// Without C linkage the mangled names would not link to the C definitions.
extern "C" size_t VeltraneHeaderRecordSizeAsC(void);
extern "C" size_t VeltraneHeaderStreamBufferSizeAsC(void);
extern "C" size_t VeltraneHeaderElementSizeAsC(void);
extern "C" size_t VeltraneHeaderElementNameOffsetAsC(void);

TEST(Header, SameRecordLayoutInCAndCxx) {
  EXPECT_EQ(VeltraneHeaderRecordSizeAsC(), sizeof(PlugInInfoRecord));
  EXPECT_EQ(VeltraneHeaderStreamBufferSizeAsC(), sizeof(StreamBuffer));
  EXPECT_EQ(VeltraneHeaderElementSizeAsC(), sizeof(enXml));
  EXPECT_EQ(VeltraneHeaderElementNameOffsetAsC(), offsetof(enXml, name));
}
