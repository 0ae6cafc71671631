/* Compiled as C11 with -pedantic -Werror: the host-facing headers must be plain C. */
#include "veltrane/veltrane.h"
#include "veltrane/xml_tree.h"

size_t VeltraneHeaderRecordSizeAsC(void) { return sizeof(PlugInInfoRecord); }
size_t VeltraneHeaderStreamBufferSizeAsC(void) { return sizeof(StreamBuffer); }
size_t VeltraneHeaderElementSizeAsC(void) { return sizeof(enXml); }
size_t VeltraneHeaderElementNameOffsetAsC(void) { return offsetof(enXml, name); }
