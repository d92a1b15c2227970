#pragma once
// The emulated device's card slot. Pulling the card moves every entry of the
// card folder to the folder "<card>.pulled" beside it, so the program sees an
// empty /mnt/sdcard as if the card were gone; inserting it moves them back.
// Only for a writable card.

#include <string>

class CCardSlot {
 public:
  void SetCard(const std::string& card, bool writable) {
    iCard = card;
    iWritable = writable;
  }
  // True when the card is out, also after a pull that stopped part-way (Insert
  // moves back what was moved). Pulling a pulled card does nothing.
  bool Pull(std::string& why);
  // Inserting an inserted card does nothing.
  bool Insert(std::string& why);
  bool Pulled() const { return iPulled; }

 private:
  std::string Aside() const { return iCard + ".pulled"; }

  std::string iCard;
  bool iWritable = false;
  bool iPulled = false;
};
