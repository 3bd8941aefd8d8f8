// Display elements: they show what their components feed them. Every
// setter repaints only when the value changed.
#pragma once

#include <string>

#include "core/extended.h"
#include "frontpanel/fp_element.h"

namespace telvarin {

class TPLED : public TFP_Element {
 public:
  TPLED();
  const char* ClassName() const override { return "TPLED"; }
  void SetEingeschaltet(bool on);
  // 1..3 the colour shown; above 3 becomes 0 (off).
  void SetDuoLEDStatus(int32_t s);

  bool Eingeschaltet = false;
  int32_t DuoLEDStatus = 1;
  bool Duo = false;
  Colour Colour1 = colours::kRed;
  Colour Background = kButtonFace;
  uint8_t Shape = 0;
  int16_t Groesse = 16;
  Colour Colour2 = colours::kGreen;
  Colour Colour3 = Rgb(255, 255, 0);

 protected:
  void StoredFields(FieldIO& io) override;
};

class TDuoLED : public TPLED {
 public:
  TDuoLED() { Duo = true; }
  const char* ClassName() const override { return "TDuoLED"; }
};

class TPLampe : public TFP_Element {
 public:
  TPLampe();
  const char* ClassName() const override { return "TPLampe"; }
  void SetIstSpannung(double v);

  double IstSpannung = 0;
  Colour BaseColour = colours::kRed;
  uint8_t Shape = 0;
  int32_t Angle = 0;
  int32_t BorderWidth = 1;
  uint8_t BorderStyle = 0;
  Extended10 NennSpannung = EncodeExtended(5.0L);

 protected:
  void StoredFields(FieldIO& io) override;
};

class TLEDBAR : public TFP_Element {
 public:
  TLEDBAR();
  const char* ClassName() const override { return "TLEDBAR"; }
  // Sets the value; attack, decay and peak hold shape how it is shown.
  void SetWert(double v);
  // Shows v at once: attack, decay and peak hold off for this one update.
  void SetWertAtOnce(double v);

  double Wert = 0;
  Colour Colour2 = Rgb(255, 255, 0), Colour3 = Rgb(255, 128, 0), Colour4 = colours::kRed, Colour1 = colours::kGreen;
  int16_t T1 = 60, T2 = 80, T3 = 90;
  uint8_t LEDShape = 0;
  int16_t LEDAnzahl = 10;
  uint8_t LEDModus = 0;
  uint8_t LEDPeakHold = 0;
  int16_t LEDAttack = 0, LEDDecay = 0;
  uint8_t LEDOrientation = 0;
  int16_t LEDSize = 8;
  double Von = 0, Bis = 100;

 protected:
  void StoredFields(FieldIO& io) override;
};

class TLeuchtbalken : public TFP_Element {
 public:
  TLeuchtbalken();
  const char* ClassName() const override { return "TLeuchtbalken"; }
  void SetWert(double v);
  void SetWertAtOnce(double v) { SetWert(v); }

  double Wert = 0;
  Colour Colour2 = Rgb(255, 255, 0), Colour3 = Rgb(255, 128, 0), Colour4 = colours::kRed, Colour1 = colours::kGreen;
  int16_t T1 = 60, T2 = 80, T3 = 90;
  uint8_t LEDModus = 0;
  int16_t LEDAttack = 0, LEDDecay = 0;
  uint8_t LEDOrientation = 0;
  double Von = 0, Bis = 100;

 protected:
  void StoredFields(FieldIO& io) override;
};

class TNumDisplay : public TFP_Element {
 public:
  TNumDisplay();
  const char* ClassName() const override { return "TNumDisplay"; }
  void SetNDValue(double v);
  void SetNDUserText(const std::string& t);
  // What the display shows: the text in text mode, else the value.
  std::string Shown() const;

  double NDValue = 0;
  std::string NDUserText;
  bool TextMode = false;
  bool NDEingeschaltet = true;
  RawText<32> FontName{"Arial"};
  int16_t FontHeight = 16;
  uint8_t FontStyle = 0;
  Colour FontColour = colours::kGreen;
  Colour Background = colours::kBlack;
  uint8_t Autorange = 0;
  RawText<256> NDEinheit;
  uint8_t NDFormat = 8;
  int16_t NDVorKomma = 6, NDNachKomma = 2;

 protected:
  void StoredFields(FieldIO& io) override;
};

class THexDisplay : public TFP_Element {
 public:
  THexDisplay();
  const char* ClassName() const override { return "THexDisplay"; }
  void SetStand(int32_t v);

  int32_t Stand = 0;
  Colour ZeichenFarbe = Rgb(255, 0, 0);
  Colour BKFarbe = colours::kBlack;

 protected:
  void StoredFields(FieldIO& io) override;
};

class T7Segment : public TFP_Element {
 public:
  T7Segment();
  const char* ClassName() const override { return "T7Segment"; }
  // Segments a..g as bits 0..6, repainted once.
  void SetSegments(int32_t pattern);

  int32_t Segments = 0;
  Colour LitColour = colours::kRed;
  Colour UnlitColour = Rgb(64, 0, 0);

 protected:
  void StoredFields(FieldIO& io) override;
};

class TASCII_Display : public TFP_Element {
 public:
  TASCII_Display();
  const char* ClassName() const override { return "TASCII_Display"; }
  void Append(uint8_t code);
  void ClearText();

  std::string Text;
  std::string FontName = "Courier New";
  int32_t FontHeight = 10;
  uint8_t FontStyle = 0;
  Colour FontColour = colours::kGreen;
  Colour FieldColour = colours::kBlack;

 protected:
  void StoredFields(FieldIO& io) override;
};

class TMeter : public TFP_Element {
 public:
  TMeter();
  const char* ClassName() const override { return "TMeter"; }
  void SetMWert(double v);

  double MWert = 0;
  double MLinks = 0, MRechts = 10;
  RawText<256> MEinheit{"V"};
  RawText<21> Caption;
  int16_t MTraegheit = 0, MSkalenteile = 20, MGrossStart = 1, MGrossSchritt = 5;
  uint8_t FarbStil = 0;
  Colour TextColour = colours::kBlack, NeedleColour = colours::kRed, MirrorColour = colours::kGrey,
         BackColour = colours::kWhite;
  int32_t DialStyle = 0, MCharacteristic = 0, ScaleDivision = 0;

 protected:
  void StoredFields(FieldIO& io) override;
};

}  // namespace telvarin
