// Acting on modal dialogs from an offscreen Qt test: the act runs once the
// next modal dialog is shown, inside its event loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace telvarin {

// Runs act on the next modal dialog other than outer once it is shown. A
// dialog that act leaves open is closed with Cancel and counts as a fault.
inline void OnNextModal(std::function<void(QDialog&)> act, QWidget* outer = nullptr, int tries = 200) {
  QTimer::singleShot(0, [act, outer, tries] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog == outer) {
      if (tries > 0)
        OnNextModal(act, outer, tries - 1);
      else
        ADD_FAILURE() << "no dialog opened";
      return;
    }
    act(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      dialog->reject();
    }
  });
}

}  // namespace telvarin
