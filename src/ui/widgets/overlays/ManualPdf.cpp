#include "ui/widgets/overlays/ManualPdf.h"

void openManualPdf()
{
}
