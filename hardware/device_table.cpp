// The device names of the palette and of stored projects, with what a
// hardware component takes from its device: palette text (German, English;
// "\r" breaks the line), designator prefix, body caption and help topic.
#include "hardware/bt_hardware.h"

#include <utility>

namespace telvarin::hw {

// Returns one read-only list whose entries hold, in order: two device names, the German and
// English palette texts, the designator prefix, the German and English body captions and the help
// topic. The first name is the one DeviceLibrary matches. Prefixes are not unique: "CSI" serves
// both CSI-7001 and CSI-7002, "DMM" both multimeters, and "I/O" two mini USB entries. A prefix
// therefore cannot find an entry. The "_API" entries repeat the texts of their twins, so only the
// names tell them apart.
const std::vector<DeviceEntry>& DeviceTable() {
  // A function-local static, built on the first call; the language runs this initialisation once
  // even when first calls race. TBTHardware carries only its names and help topic 35500, the same
  // number TCLabDlg uses as its default Help. The SERAI 1-8 pair has empty body captions. Help
  // topics are shared, e.g. 41000 for all five COM send and receive entries and 38000 for every
  // Kolter entry.
  static const std::vector<DeviceEntry> table = {
    {"TBTRelaiskarte", "TRelaiskarte", "Relaiskarte\ran LPT", "Relay card\r(parallel)", "PREL", "Relaiskarte an LPT", "Relay card (LPT)", 18600},
    {"TBTRelaisSeriell", "TSerRelais", "Relaiskarte\rseriell (CONRAD)", "Relay card\r(serial)", "SREL", "Relaiskarte an COM", "Relay card (COM)", 18610},
    {"TBTHardware", "", "", "", "", "", "", 35500},
    {"TBTUSBDMM", "THID_DMM", "Multimeter\r(USB)", "Multimeter\r(USB)", "DMM", "DMM", "DMM", 36000},
    {"TBTCompuLab", "TCompuLab", "CompuLAB\r(RS232)", "CompuLAB\r(RS232)", "CLAB", "CompuLAB (RS232)", "CompuLAB (RS232)", 18705},
    {"TBTSIOS", "TSios", "SIOS", "SIOS", "SIOS", "SIOS", "SIOS", 18700},
    {"TBTPIO32", "TPIO32", "ELV-PIO-32", "ELV-PIO-32", "PIO-", "ELV-PIO-32", "ELV-PIO-32", 18675},
    {"TBTELV_Analyzer", "TELVAnalyser", "ELV-Analyzer", "ELV-Analyzer", "Analyzer", "ELV-Analyzer", "ELV-Analyzer", 18645},
    {"TBTLPT", "TLPTInterface", "LPT-Port", "LPT-Port", "LPT", "LPT-Port", "LPT-Port", 18750},
    {"TBTChip8255", "T8255Interface", "8255-Port", "8255-Port", "8255-", "8255-Port", "8255-Port", 18760},
    {"TBTCSI7001", "TCSI7001", "ELV-CSI-7001", "ELV-CSI-7001", "CSI", "ELV-CSI-7001", "ELV-CSI-7001", 18650},
    {"TBTCSI7002", "TCSI7002", "ELV-CSI-7002", "ELV-CSI-7002", "CSI", "ELV-CSI-7002", "ELV-CSI-7002", 18650},
    {"TBTELVInterface", "TELVInterface", "ELV PC-IO 16", "ELV PC-IO 16", "PC-IO-", "ELV PC-IO 16", "ELV PC-IO 16", 18660},
    {"TBTCOMD", "TCOM_D", "COM-Port\r(direkt)", "COM-Port\r(direct)", "COMD", "COM", "COM", 18755},
    {"TBTMemPIO", "TBMCMEMPIO", "BMC\rmeM-PIO", "BMC\rmeM-PIO", "meM-PIO-", "BMC meM-PIO", "BMC meM-PIO", 18630},
    {"TBTAD12", "TAD12LC", "Kolter\rAD12LC", "Kolter\rAD12LC", "AD12-", "Kolter - AD12LC", "Kolter - AD12LC", 38000},
    {"TBTHygroTec", "THygrotecInterface", "Hygrotec\rMessgeräte", "Hygrotec\rmeter", "HYG", "HYG", "HYG", 18785},
    {"TBTOpto_3", "TOpto3", "Kolter\rOpto3", "Kolter\rOpto3", "Opto3-", "Kolter - Opto3", "Kolter - Opto3", 38000},
    {"TBTDAC4", "TDAC4", "Kolter\rDAC-4", "Kolter\rDAC-4", "DAC4-", "DAC-4", "DAC-4", 38000},
    {"TBTADGVT", "TADGVT", "Kolter\rADGVT 12/16 Bit", "Kolter\rADGVT 12/16 Bit", "ADGVT-", "Kolter - ADGVT 12/16 Bit", "Kolter - ADGVT 12/16 Bit", 38000},
    {"TBTPCI_Analog", "TPCIAnalogkarte", "Kolter\rPCI-Analogkarte", "Kolter\rPCI-AD/DA card", "PCI-A-", "Kolter PCI-Analog", "Kolter PCI-AD/DA", 38000},
    {"TBTPCI_Digital", "TPCIDigitalkarte", "Kolter\rPCI-Digitalkarte", "Kolter\rPCI-digital card", "PCI-D-", "Kolter PCI-Digital", "Kolter PCI-Digital", 38000},
    {"TBTPort_W", "TwPort", "Port-WRITE", "Port-WRITE", "WPort8-", "Port (Write)", "Port (Write)", 42000},
    {"TBTPort_R", "TrPort", "Port-READ", "Port-READ", "RPort8-", "Port (Read)", "Port (Read)", 42000},
    {"TBTPort16_R", "TrPort16", "Port-READ\r(16-bit)", "Port-READ\r(16-bit)", "RPort16-", "16-bit-Port (Read)", "16-bit-Port (Read)", 42000},
    {"TBTPort16_W", "TwPort16", "Port-WRITE\r(16-bit)", "Port-WRITE\r(16-bit)", "WPort16-", "16-bit-Port (Write)", "16-bit-Port (Write)", 42000},
    {"TBTSartorius", "TSartoriusInterface", "Sartorius-Waage", "Sartorius-Scales", "SAR", "SAR", "SAR", 18765},
    {"TBTConrad8", "T8KanalInterface", "CONRAD\r8-Kanal", "CONRAD\r8-Channel", "C8K", "Conrad-8", "Conrad-8", 18800},
    {"TBTConrad8_API", "T8KanalInterface_API", "CONRAD\r8-Kanal", "CONRAD\r8-Channel", "C8K", "Conrad-8", "Conrad-8", 18800},
    {"TBTCOM_SendByte", "TComByteSenden", "COM\rByte senden", "COM\rSend byte", "CBS", "Byte senden", "Send byte", 41000},
    {"TBTCOM_SendText", "TComBytefolgeSenden", "COM\rBytefolge senden", "COM\rSend sequence", "CTS", "Bytefolge senden", "Send sequence", 41000},
    {"TBTCOM_SendValue", "TComZahlSenden", "COM\rZahl senden", "COM\rSend value", "CVS", "COM", "COM", 41000},
    {"TBTCOM_ReceiveByte", "TComByteEmpfangen", "COM\rByte empfangen", "COM\rReceive byte", "CRB", "Byte emfangen", "Receive byte", 41000},
    {"TBTCOM_ReceiveValue", "TComZahlEmpfangen", "COM\rZahl empfangen", "COM\rReceive value", "CRV", "COM", "COM", 41000},
    {"TBTSERAI18", "TSerai18", "SERAI 1-8", "SERAI 1-8", "SE-", "", "", 18710},
    {"TBTSERAI18API", "TSerai18_API", "SERAI 1-8", "SERAI 1-8", "SE-", "", "", 18710},
    {"TBTSERAI610", "TSerai610", "SERAI 6-10", "SERAI 6-10", "S610-", "SERAI 6-10", "SERAI 6-10", 18715},
    {"TBTSERAI610API", "TSerai610_API", "SERAI 6-10", "SERAI 6-10", "S610-", "SERAI 6-10", "SERAI 6-10", 18715},
    {"TBTSERAI812", "TSerai812", "SERAI 8-12", "SERAI 8-12", "S812-", "SERAI 8-12", "SERAI 8-12", 18720},
    {"TBTSERAI812API", "TSerai812_API", "SERAI 8-12", "SERAI 8-12", "S812-", "SERAI 8-12", "SERAI 8-12", 18720},
    {"TBTVModul", "TVModul", "Kolter\rVModul-I/O", "Kolter\rVModul-I/O", "VModul", "Kolter VModul-I/O (RS232)", "Kolter VModul-I/O (RS232)", 38000},
    {"TBTM232", "TM232", "ELV - M232", "ELV - M232", "M232-", "ELV - M232", "ELV - M232", 18655},
    {"TBTADS12", "TADS12", "ELV - ADS12", "ELV - ADS12", "ADS", "ELV - ADS12", "ELV - ADS12", 18680},
    {"TBTADS12_API", "TADS12_API", "ELV - ADS12", "ELV - ADS12", "ADS", "ELV - ADS12", "ELV - ADS12", 18680},
    {"TBTADA8", "TADA8", "ELV - ADA 8", "ELV - ADA 8", "ADA8-", "ELV - ADA 8", "ELV - ADA 8", 18665},
    {"TBTADA16_2", "TADA162", "ELV ADA 16-2", "ELV ADA 16-2", "ADA16-", "ELV ADA 16-2", "ELV ADA 16-2", 18670},
    {"TBTCounter1", "TCounter1", "Kolter\rPCI-Counter", "Kolter\rPCI-Counter", "CNT", "CNT", "CNT", 38000},
    {"TBTVModulAD", "TVModulAD", "Kolter\rVModul-A/D", "Kolter\rVModul-A/D", "VM-AD", "Kolter VModul A/D (RS232)", "Kolter VModul A/D (RS232)", 38000},
    {"TBTDAC416", "TDAC416", "Kolter\rPCI-DAC 416", "Kolter\rPCI-DAC 416", "DA", "PCI-DAC 416", "PCI-DAC 416", 38000},
    {"TBTWetter", "TWettersensor", "ELV\rWettersensor", "ELV\rWeather sensor", "W-", "W", "W", 18640},
    {"TBTVModulUSB", "TVModulUSB", "Kolter\rVModul-I/O-USB", "Kolter\rVModul-I/O-USB", "VM", "Kolter VModul-I/O-USB", "Kolter VModul-I/O-USB", 38000},
    {"TBTxcomUSB", "TxcomUSB", "Kolter\rUSB-PROTO", "Kolter\rUSB-PROTO", "Proto", "Kolter USB-Proto", "Kolter USB-Proto", 38000},
    {"TBTVModulADUSB", "TVModulADUSB", "Kolter\rVModul-A/D-USB", "Kolter\rVModul-A/D-USB", "VM-AD", "Kolter VModul A/D-USB", "Kolter VModul A/D-USB", 38000},
    {"TBTP500", "TP500", "Dostmann\rThermometer", "Dostmann\rthermometer", "TMP-", "TMP", "TMP", 18780},
    {"TBTHT_Feuchte", "THT_Feuchte", "Hygrotec Feuchte-\rTemperatursensor", "Hygrotec humidity-\rtemperature sens.", "HTF", "HTF", "HTF", 18790},
    {"TBTHT_Temp16", "THT_Temp16", "Hygrotec 16-Kanal\rTemperatursystem", "Hygrotec 16-ch-\rtemperature sys.", "Tmp", "Temp (16)", "Temp (16)", 18795},
    {"TBTUSB_Counter", "TMini_Counter", "Kolter mini\rUSB-Counter ", "Kolter mini\rUSB-Counter ", "CNT", "CNT", "CNT", 38000},
    {"TBT_USB_DAC", "TMini_DAC", "Kolter mini\rVModul-D/A-USB", "Kolter mini\rVModul-D/A-USB", "DAC", "DAC", "DAC", 38000},
    {"TBT_USB_IO", "TMini_IO", "Kolter mini\rVModul-I/O-USB", "Kolter mini\rVModul-I/O-USB", "I/O", "I/O", "I/O", 38000},
    {"TBT_USB_Proto", "TMini_Proto", "Kolter mini\rVModul-Proto-USB", "Kolter mini\rVModul-Proto-USB", "I/O", "USB-PROTO", "USB-PROTO", 38000},
    {"TBT_USB_AD", "TMini_AD", "Kolter mini\rVModul-A/D-USB", "Kolter mini\rVModul-A/D-USB", "VAD", "A/D", "A/D", 38000},
    {"TBTJoystick", "TJoystick", "Joystick", "Joystick", "JS", "Joystick", "Joystick", 18775},
    {"TBTDMM", "TDMMInterface", "Multimeter\r(COM)", "Multimeter\r(COM)", "DMM", "DMM", "DMM", 36000},
    {"TBTWatchdogRelaiskarte", "TWatchdogRel", "HygroTec-Relais\rmit Watchdog", "HygroTec-Relay\rwith Watchdog", "Rel-", "Hygrotec Relaiskarte", "Hygrotec relay card", 18620},
    {"TBT_USB_Opto4_In", "TOpto4In", "Kolter mini\rUSB OPTO-4 INP", "Kolter mini\rUSB OPTO-4 INP", "INP", "OPTO-4", "OPTO-4", 38000},
    {"TBT_USB_Opto4_Out", "TOpto4Out", "Kolter mini\rUSB OPTO-4 OUT", "Kolter mini\rUSB OPTO-4 OUT", "OUT", "OPTO-4", "OPTO-4", 38000},
    {"TBTBMC_PC20", "TBMC_PC20", "BMC\rPC16/PC20", "BMC\rPC16/PC20", "PC20-", "BMC-PC16/PC20", "BMC-PC16/PC20", 18635},
    {"TBTSerai812USB", "TSerai812_USB", "SERAI 8/12 USB", "SERAI 8/12 USB", "SER", "SERAI 8/12 USB", "SERAI 8/12 USB", 18725},
    {"TBTCompuLabUSB", "TCompulab_USB", "CompuLAB USB", "CompuLAB USB", "CLAB", "CompuLAB USB", "CompuLAB USB", 18705},
    {"TBTMotech300", "TMotech_LPS305", "MOTECH LPS\r300 Serie", "MOTECH LPS\r300 Series", "LPS", "MOTECH LPS-300 Serie", "MOTECH LPS-300 Series", 18805},
    {"TBTVoltcraft_MXG9810A", "TVoltcraft_MXG9810A", "Voltcraft\rMXG-9810A", "Voltcraft\rMXG-9810A", "MXG", "MXG-9810A", "MXG-9810A", 18810},
    {"TBTVoltcraft_DIGI_35_CPU", "TVoltcraft_Digi35CPU", "Voltcraft\rDIGI 35 CPU", "Voltcraft\rDIGI 35 CPU", "PS", "DIGI 35", "DIGI 35", 18815},
    {"TBTLabJack_U12", "TLabJack_U12", "LabJack(TM)\rU12", "LabJack(TM)\rU12", "LJ", "LabJack(TM) U12", "LabJack(TM) U12", 18820},
    {"TBTIntelligent", "TFT_Intelligent", "fischertechnik\rInterface 30402", "fischertechnik\rInterface 30402", "FTI", "fischertechnik 30402", "fischertechnik 30402", 18825},
    {"TBTIntelligentExtension", "TFT_IntelligentExtension", "fischertechnik\r30402 + 16554", "fischertechnik\r30402 + 16554", "FTIE", "fischertechnik 30402 + 16554", "fischertechnik 30402 + 16554", 18825},
  };
  // Nothing is added or removed after construction, so the returned reference, indexes and element
  // pointers stay valid until the program ends.
  return table;
}

// Maps a first-column name from DeviceTable to the library file whose palette page holds it. The
// match is exact and case-sensitive, because string_view equality compares the characters. Every
// table entry except TBTHardware appears in one of these lists, so DeviceLibrary("TBTHardware")
// gives the empty result. The returned text is a string literal and never needs freeing.
const char* DeviceLibrary(std::string_view registryName) {
  // By maker where the palette has a page for one, else by connection.
  static const std::pair<const char*, std::vector<const char*>> libraries[] = {
    {"relais.bib", {"TBTRelaiskarte", "TBTRelaisSeriell", "TBTWatchdogRelaiskarte"}},
    {"com.bib",
     {"TBTCOM_SendByte", "TBTCOM_SendText", "TBTCOM_SendValue", "TBTCOM_ReceiveByte", "TBTCOM_ReceiveValue", "TBTCOMD",
      "TBTCompuLab", "TBTSIOS", "TBTMotech300", "TBTVoltcraft_MXG9810A", "TBTVoltcraft_DIGI_35_CPU"}},
    {"dmm.bib", {"TBTDMM", "TBTUSBDMM", "TBTHygroTec", "TBTSartorius", "TBTP500", "TBTHT_Feuchte", "TBTHT_Temp16"}},
    {"ports.bib", {"TBTPort_W", "TBTPort_R", "TBTPort16_W", "TBTPort16_R", "TBTLPT", "TBTChip8255"}},
    {"kolter.bib",
     {"TBTAD12", "TBTOpto_3", "TBTDAC4", "TBTADGVT", "TBTPCI_Analog", "TBTPCI_Digital", "TBTCounter1", "TBTDAC416",
      "TBTVModul", "TBTVModulAD", "TBTVModulUSB", "TBTxcomUSB", "TBTVModulADUSB", "TBTUSB_Counter", "TBT_USB_DAC",
      "TBT_USB_IO", "TBT_USB_Proto", "TBT_USB_AD", "TBT_USB_Opto4_In", "TBT_USB_Opto4_Out"}},
    {"elv.bib",
     {"TBTPIO32", "TBTELV_Analyzer", "TBTCSI7001", "TBTCSI7002", "TBTELVInterface", "TBTM232", "TBTADS12",
      "TBTADS12_API", "TBTADA8", "TBTADA16_2", "TBTWetter"}},
    {"modulbus.bib",
     {"TBTSERAI18", "TBTSERAI18API", "TBTSERAI610", "TBTSERAI610API", "TBTSERAI812", "TBTSERAI812API",
      "TBTSerai812USB", "TBTConrad8", "TBTConrad8_API"}},
    {"bmc.bib", {"TBTMemPIO", "TBTBMC_PC20"}},
    {"hardware.bib",
     {"TBTJoystick", "TBTCompuLabUSB", "TBTLabJack_U12", "TBTIntelligent", "TBTIntelligentExtension"}},
  };
  // Linear search in the order of the array; the first list that holds the name decides, so a name
  // put into two lists would always go to the earlier library.
  for (const auto& [library, names] : libraries)
    for (const char* n : names)
      if (registryName == n) return library;
  // An empty string rather than a null pointer, so callers test for empty text and may pass the
  // result straight to std::string.
  return "";
}

}  // namespace telvarin::hw
