/*
 * Turns a colour's channels into unpadded decimal text: the red of 0x000000FF gives "255".
 */
#include "mosaiku/core/Color.h"

namespace mosaiku {

std::string RedToStr(TColor c) {
  return std::to_string(RedOf(c));
}
std::string GreenToStr(TColor c) {
  return std::to_string(GreenOf(c));
}
std::string BlueToStr(TColor c) {
  return std::to_string(BlueOf(c));
}

}  // namespace mosaiku
