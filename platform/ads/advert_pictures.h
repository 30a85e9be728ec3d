// How the local network's adverts look: made-up products drawn with the UI's quads, discs and text
// over the whole window, with the countdown and the close or skip button on top.
#pragma once
#include <vector>

#include "platform/draw/frame.h"

namespace kr::ads {

struct AdvertPicture {
  bool rewarded = false;
  int product = 0;    // any number; taken modulo the products
  float elapsed = 0;  // seconds on screen
  float length = 0;   // rewarded: the countdown's length; interstitial: seconds until it can close
  bool testMode = false;
};

// The picture fills the screen: its copy centred, its controls along the safe area's top.
void drawAdvert(const AdvertPicture& picture, const Screen& screen, std::vector<UiDraw>& ui);
// An interstitial's close button and a rewarded advert's skip button, in canvas units of `screen`;
// a little larger than drawn, as a thumb needs.
UiRect advertButtonRect(bool rewarded, const Screen& screen);

}  // namespace kr::ads
