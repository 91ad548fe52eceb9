/*
 * Defines a function with an empty body, so calling it does nothing.
 */
#include "ui/widgets/ManualPdf.h"

void openManualPdf()
{
}
