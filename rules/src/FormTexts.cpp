/*
 * Builds the form's labels, questions and error texts from fixed words and the values passed in.
 * The functions share no state and each returns a string of its own, so a caller may keep the
 * result after its arguments are gone.
 */
#include "mosaiku/rules/FormTexts.h"

#include "mosaiku/core/MessageText.h"

namespace mosaiku::rules {
namespace {

// Two string views cannot be added with +, so the first is copied into a string that callers can
// go on appending to.
std::string Joined(std::string_view first, std::string_view second) {
  std::string text(first);
  text += second;
  return text;
}

}  // namespace

std::string TrackBarLabel(std::string_view caption, int position) {
  return Joined(caption, ": ") + std::to_string(position);
}

std::string RedLabel(TColor color) {
  return "Red=" + RedToStr(color);
}

std::string GreenLabel(TColor color) {
  return "Green=" + GreenToStr(color);
}

std::string BlueLabel(TColor color) {
  return "Blue=" + BlueToStr(color);
}

// The large page's line is appended as it is: it has to bring its own line break, and an empty one
// leaves the question unchanged.
std::string BrowseQuestionText(std::string_view pagePath, std::string_view largePageLine) {
  return Joined("Are you want to Browser Photo.htm?\n", pagePath) + std::string(largePageLine);
}

std::string PhotoOverItsPageMessage(std::string_view photoPath, std::string_view pagePath) {
  return Joined("The photo \"", photoPath) + "\" would be written over by its own page \"" +
         std::string(pagePath) + "\"";
}

std::string LaunchFailureText(std::string_view target, std::string_view reason) {
  std::string text = Joined("Cannot open \"", target) + "\" in the browser.";
  // The space goes in with the reason, so that a message without one ends at its full stop.
  if (!reason.empty()) {
    text += ' ';
    text += reason;
  }
  return text;
}

std::string DonationPromptCaption() {
  return "捐助『Tavrel』?";
}

std::string DonationPromptText() {
  return "本软件是属于免费软件 not useful,but fun\n"
         "\n"
         "\n"
         "\n"
         "如果阁下愿意对『Tavrel』进行捐助\n"
         "\n"
         "只需要点击[是]即可到底本人博客获取信息\n"
         "\n"
         "以及为什么需要各位捐赠的原因\n"
         "\n"
         "所有捐赠的资金全部用于购买域名以及空间所用！\n"
         "\n"
         "\n"
         "\n"
         "点击[否]进入软件或者退出本对话框";
}

std::string ErrorBoxText(std::string_view message) {
  return WithFullStop(message);
}

}  // namespace mosaiku::rules
