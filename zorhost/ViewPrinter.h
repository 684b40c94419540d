// zorhost's view printer (zh::SetViewPrinter): the picture of a view as it
// is drawn, on one A4 landscape page of a PDF file made by Qt's printer.
#pragma once

#include <string>

class QImage;

namespace zorhost {

// Puts the picture on the page, as large as fits with its proportions
// kept, centred. The page is written beside the target first and takes its
// place only once it is complete, so a failure leaves nothing at the path
// (and an old file there as it was). False with the reason.
bool PrintPictureToPdf(const QImage& picture, const std::string& path, std::string& error);

}  // namespace zorhost
