// Lookup of string-list items in the tables compiled into the program.
#include "platform/core/StringLists.h"

std::string_view GetIndString(int listId, int index) {
    // A linear scan: the first list with the id answers, so a later list with the same id is never
    // reached.
    for (const StringListResource& list : AllStringLists()) {
        if (list.listId != listId) {
            continue;
        }
        if (index < 1 || static_cast<std::size_t>(index) > list.items.size()) {
            return {};
        }
        // Index 1 maps to items[0], and a null item reads as an empty text.
        const char* item = list.items[static_cast<std::size_t>(index) - 1];
        return item == nullptr ? std::string_view() : std::string_view(item);
    }
    return {};
}

void GetIndString(LStr255& text, int listId, int index) {
    text = GetIndString(listId, index);
}
