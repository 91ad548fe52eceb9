#include "ui/pianoroll/roll/DragOut.h"

namespace
{
// The desktop's drag: JUCE speaks XDND on Linux. The files are copies made
// for the drag, so the receiver may not move them.
class SystemDragOut final : public DragOut
{
public:
    bool dragFiles (const juce::StringArray& paths, juce::Component* source) override
    {
        if (paths.isEmpty())
            return false;
        return juce::DragAndDropContainer::performExternalDragDropOfFiles (paths, false, source, nullptr);
    }
};
} // namespace

DragOut& DragOut::system()
{
    static SystemDragOut instance;
    return instance;
}
