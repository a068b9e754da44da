// The model's alerts and messages, shown through the platform's alert service.
#pragma once

class CTavrinStream;
class LStr255;
class ReadError;

// Stop alerts (OK only): the text of string list (listId, index), or the given text.
void PostStopAlert(short listId, short index);
void PostStopAlert(const char* text);
void PostStopAlert(const LStr255& text);
// The read-error alert: `message`, with the explanation made of the other three texts on lines of
// their own (line-number text, column text, offending line).
void PostStopAlert(const LStr255& message, const LStr255& second, const LStr255& third,
                   const LStr255& fourth);

// The read-error alert of a text being read: the error's message; the label of string list
// `labelList` item `lineItem` with the error's line, and item `columnItem` with its column (the
// stream's place when the error carries none); and the stream's current line, cut to the line
// capacity at a UTF-8 character boundary.
void PostReadErrorAlert(const ReadError& error, CTavrinStream& stream, short labelList,
                        short lineItem, short columnItem);

// Note alerts (OK only).
void PostNoteAlert(short listId, short index);
void PostNoteAlert(const char* text);
void PostNoteAlert(const LStr255& text);

// Caution alert with OK and Cancel, Cancel the default; returns the item hit (1 OK, 2 Cancel).
short PostCautionAlert(short listId, short index);
// Caution alert with OK only; returns the item hit (1).
short PostCautionAlert(const char* text);

// The text of string list 700, item `index`.
void GetMessage(int index, LStr255& text);
