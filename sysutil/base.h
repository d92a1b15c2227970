#pragma once
// The root of the system services' heap objects: they are deleted through
// its virtual destructor.

class CBase {
 public:
  virtual ~CBase();
};
