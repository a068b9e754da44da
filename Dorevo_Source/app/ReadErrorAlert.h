// The alert every reader started from a document shows for a read error.
#pragma once

class CTavrinStream;
class ReadError;

// A stop alert of four texts: the error's message, the line and the column of the error (string
// list 707 items 2 and 3, each followed by its number) and the text of the line, cut to at most
// 127 bytes without splitting a character. The position is the error's own when it carries one,
// else the stream's.
void PostReadErrorAlert(const ReadError& error, CTavrinStream& stream);
