// String lists: the application's message texts, looked up by list id and 1-based item index.
#pragma once

#include "platform/core/LStr255.h"

#include <span>
#include <string_view>

// One string list resource: its id and its items in order (item 1 is items[0]). The tables live
// in resources/strings/ as static data; items are plain UTF-8 texts of at most 255 bytes.
struct StringListResource {
    int listId;
    std::span<const char* const> items;
};

// Every string list built into the program (defined in resources/strings/).
std::span<const StringListResource> AllStringLists();

// The text of item `index` (counted from 1) of list `listId`. An unknown list or an index out of
// range gives an empty text. The view refers to static storage and stays valid.
std::string_view GetIndString(int listId, int index);

// The same text as a length-prefixed string (cut at 255 bytes).
void GetIndString(LStr255& text, int listId, int index);
