#pragma once

// The log's format for a program without a window: no timestamps of its own
// when stderr is the journal (JOURNAL_STREAM), which stamps every line itself.
void installServiceLogFormat();
