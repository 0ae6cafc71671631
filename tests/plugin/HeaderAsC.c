/* Compiled as C11 with -pedantic -Werror: the host-facing header must be plain C. */
#include "veltrane/veltrane.h"

size_t VeltraneHeaderRecordSizeAsC(void) { return sizeof(PlugInInfoRecord); }
size_t VeltraneHeaderStreamBufferSizeAsC(void) { return sizeof(StreamBuffer); }
