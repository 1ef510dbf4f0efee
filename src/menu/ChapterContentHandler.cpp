// The chapter list's first scroll position, asked for once.
#include "menu/ChapterContentHandler.h"

#include "menu/ChapterSelection.h"
#include "platform/core/Engine.h"

namespace hl {

void ChapterContentHandler::Start() {
    if (auto* selection = ChapterSelection::instance.get())
        selection->CheckScrollStatus();
    else
        Engine::current().trace().Warning("ChapterContentHandler: no ChapterSelection to scroll");
}

HL_REFLECT(ChapterContentHandler, Component) {}

}  // namespace hl
