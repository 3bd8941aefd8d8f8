// Help: our own HTML topic pages (resources/help/NUMBER.html) in a small
// viewer window. A topic without a page shows the contents page.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace telvarin {

class HelpViewer : public QDialog {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  // The page of a topic number, or the contents page when it has none.
  static QString TopicSource(int topic);
  void ShowTopic(int topic);
  void ShowContents();
  QString CurrentSource() const;

 private:
  QTextBrowser* browser_;
};

}  // namespace telvarin
