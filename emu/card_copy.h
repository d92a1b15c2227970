#pragma once
// A copy of a card in a fresh temporary folder, for runs that may change the
// card they are given (pulling it moves its entries): the user's card is only
// read. The copy keeps kinds, modes, links, FIFOs and a sparse file's holes
// (cp -a). The folder goes when the object does.

#include <string>

class CCardCopy {
 public:
  CCardCopy() = default;
  ~CCardCopy() { Remove(); }
  CCardCopy(const CCardCopy&) = delete;
  CCardCopy& operator=(const CCardCopy&) = delete;

  // Copies `card` to <TMPDIR or /tmp>/kestrel-card-XXXXXX/card; false with the
  // reason. A copy made before is removed first.
  bool Make(const std::string& card, std::string& why);
  // The copy, empty when there is none.
  const std::string& Path() const { return iCard; }
  void Remove();

 private:
  std::string iFolder;
  std::string iCard;
};
