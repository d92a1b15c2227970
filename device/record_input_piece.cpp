// The device's input piece (library device_ts): the touch screen's and the
// remote control's 8-byte records, from /dev/ts and /dev/remote.
#include "device/input_reader.h"

MInputReader* CreateInputReader() { return new CNoxInputReader("/dev/ts", "/dev/remote"); }
