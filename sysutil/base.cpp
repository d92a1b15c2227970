/*
 * CBase's empty virtual destructor, defined out of line.
 */
#include "sysutil/base.h"

CBase::~CBase() = default;
