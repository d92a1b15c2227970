#pragma once
// Device values: small integers that the platform driver publishes as text
// files under /proc/corvina/.

#include <cstdint>

// Reads the value called `name`. False, with a message on standard output,
// when the file cannot be opened or holds no integer.
bool GetProcInt(const char* name, int32_t& value);

// A model whose display memory has the shadow's own layout.
constexpr int32_t kPlainLayoutModel = 7;

// The device model number, read once from "modelid"; kPlainLayoutModel when
// it cannot be read.
int32_t GetModelId();

// Fixes the model number without reading "modelid": for a program whose
// display is not one of the device's panels (the board program's KMS display
// takes the shadow's own layout), set before the display is made.
void SetModelId(int32_t model);
