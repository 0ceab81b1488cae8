#pragma once

#include <QLabel>
#include <QWidget>
#include <array>

namespace mosaiku::ui {

// A status bar of two sunken panels: the first of a fixed width, the second
// filling the rest of the bar.
class StatusBar : public QWidget {
  Q_OBJECT

 public:
  StatusBar(int firstPanelWidth, QWidget* parent = nullptr);

  QLabel* Panel(int index) const { return panels_.at(static_cast<std::size_t>(index)); }
  void SetPanelText(int index, const QString& text) { Panel(index)->setText(text); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int firstPanelWidth_;
  std::array<QLabel*, 2> panels_{};
};

}  // namespace mosaiku::ui
