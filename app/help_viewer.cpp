/*
 * Shows help pages from the application's resources in a non-modal dialog with a text browser. A
 * topic number becomes a qrc URL, and a topic without a page falls back to the index page.
 */
#include "app/help_viewer.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/language.h"

namespace telvarin {

HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
  setWindowTitle(QString::fromUtf8(Tr("Telvarin - Hilfe", "Telvarin - Help")));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  browser_->setOpenExternalLinks(true);
  resize(560, 480);
}

QString HelpViewer::TopicSource(int topic) {
  const QString page = QStringLiteral("qrc:/help/%1.html").arg(topic);
  // mid(3) drops "qrc" and leaves ":/help/N.html", the form of resource path that QFile can test;
  // a topic of 0 or less always gives the index page.
  if (topic > 0 && QFile::exists(page.mid(3))) return page;
  return QStringLiteral("qrc:/help/index.html");
}

void HelpViewer::ShowTopic(int topic) {
  browser_->setSource(QUrl(TopicSource(topic)));
  show();
  raise();
  activateWindow();
}

void HelpViewer::ShowContents() { ShowTopic(0); }

QString HelpViewer::CurrentSource() const { return browser_->source().toString(); }

}  // namespace telvarin
