#pragma once

#include <QByteArray>

class QPrinter;

// Prints a PDF document on `printer`, every page filling the paper, as
// pictures of at most 300 dots per inch. False when the data cannot be
// read as PDF or the printer refuses.
bool printPdfDocument(const QByteArray &pdf, QPrinter &printer);
