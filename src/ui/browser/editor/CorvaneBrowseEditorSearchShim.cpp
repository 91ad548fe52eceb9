// Leaving a special list, for the search flow until the special lists'
// own file (CorvaneBrowseEditorSpecialLists.cpp) joins this branch; this file
// and its declaration go when it does.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

void CorvaneBrowseEditor::clearSpecialList()
{
    similarityActive = false;
    similarityIsRandomSet = false;
    similarityPreserveOrder = false;
    similarityResultIds.clear();
    similarityScores.clear();
    similaritySourceName.clear();
}
