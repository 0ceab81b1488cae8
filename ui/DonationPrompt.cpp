/*
 * Supplies the donation prompt's caption and text, and the address to open when the user agrees.
 */
#include "DonationPrompt.h"

#include <QDir>
#include <QStringList>

#include "PathText.h"
#include "mosaiku/core/ExecutablePath.h"

namespace mosaiku::ui {

QString DonationPromptCaption() {
  return QStringLiteral("捐助『Tavrel』?");
}

QString DonationPromptText() {
  const QStringList lines = {
      QStringLiteral("本软件是属于免费软件 not useful,but fun"),
      QString(),
      QString(),
      QString(),
      QStringLiteral("如果阁下愿意对『Tavrel』进行捐助"),
      QString(),
      QStringLiteral("只需要点击[是]即可到底本人博客获取信息"),
      QString(),
      QStringLiteral("以及为什么需要各位捐赠的原因"),
      QString(),
      QStringLiteral("所有捐赠的资金全部用于购买域名以及空间所用！"),
      QString(),
      QString(),
      QString(),
      QStringLiteral("点击[否]进入软件或者退出本对话框"),
  };
  // The empty entries become blank lines that space out the message.
  return lines.join(QLatin1Char('\n'));
}

// The result may be a web address or a plain file path, so the caller has to handle both.
QString DonationPageAddress() {
  const QString configured = QStringLiteral(MOSAIKU_DONATION_URL);
  // An address set at build time wins; otherwise the about page is found from the executable's
  // folder, so it still resolves when the whole installation is moved.
  if (!configured.isEmpty()) {
    return configured;
  }
  // The page that comes with the program, in its data folder beside bin/.
  return QDir::cleanPath(
      QDir(ToText(ExecutableFolder())).filePath(QStringLiteral(MOSAIKU_ABOUT_PAGE_FROM_PROGRAM)));
}

}  // namespace mosaiku::ui
