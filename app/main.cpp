// The program entry: the application, its title, the windows in their fixed order, the event loop.
#include <QApplication>

#include <exception>

#include "extract/AttachExtractSrcForm.h"
#include "hexconv/ui/TBinToHexForm.h"
#include "platform/Dialogs.h"
#include "ui/main/TQRNForm.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  quarnel::SetApplicationTitle("Quarnel");
  try {
    // The main window first: its closing ends the program.
    quarnel::TQRNForm QRNForm;

    // The side windows come next, hidden, in this order; the main window's menus show them:
    // 1. the hex file converter window (BinToHexForm), shown by Tools;
    quarnel::TBinToHexForm BinToHexForm;
    QRNForm.SetConverterWindow(&BinToHexForm);
    // 2. the source extraction window (ExtractSrcForm), shown by File and asked for its payloadSize.
    quarnel::TExtractSrcForm ExtractSrcForm;
    quarnel::AttachExtractSrcForm(QRNForm, ExtractSrcForm);

    QRNForm.show();
    application.exec();
  } catch (const std::exception& error) {
    // An error escaping start-up or the event loop ends the program after the standard error box.
    quarnel::ShowStandardError(error.what());
  }
  return 0;
}
