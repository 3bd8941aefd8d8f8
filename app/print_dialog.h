// The print dialog TPrintDlg: a preview of the circuit on a page of the
// current printer, a size slider, panning by dragging the page, the
// printer set-up and the print job. The mapping maths is PrintMapping's.
#pragma once

#include <QDialog>
#include <QPrinter>

#include "app/model/print_mapping.h"

class QLabel;
class QSlider;

namespace telvarin {

class TPlatine;
class PrintPreviewPage;

class TPrintDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintDlg(QWidget* parent = nullptr);
  ~TPrintDlg() override;

  void SetCircuit(TPlatine* circuit);
  TPlatine* Circuit() const { return circuit_; }

  // For tests and the buttons alike.
  const PrintMapping& Mapping() const { return mapping_; }
  PrintMapping& Mapping() { return mapping_; }
  QWidget* Page() const;
  QSlider* SizeSlider() const { return slider_; }
  QPrinter& Printer() { return printer_; }
  // Paints the circuit onto a print job of the given printer: isotropic,
  // the page's millimetres onto its printable pixels divided by s.
  void PrintTo(QPrinter& printer);
  // Paints the circuit for a target of widthPx x heightPx device pixels that
  // stands for the printer's page (monochrome, without gradients).
  void PaintCircuit(QPainter& painter, double widthPx, double heightPx);
  // Sheet units per preview pixel.
  double PreviewUnitsPerPixel() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  friend class PrintPreviewPage;
  void RefreshCaption();
  void ArrangePage();
  void PrinterSetup();
  void Print();
  QSizeF PageMillimetres() const;

  QPrinter printer_;
  PrintMapping mapping_;
  TPlatine* circuit_ = nullptr;
  QWidget* panel_ = nullptr;
  PrintPreviewPage* page_ = nullptr;
  QSlider* slider_ = nullptr;
};

// Deselects every object of the circuit, then shows the dialog modally
// (maximised) for it.
void ShowPrintDialog(TPrintDlg& dialog, TPlatine& circuit);

}  // namespace telvarin
