#pragma once
// The usage-report kit of another firm, which the library hands the host's virtual-
// machine handle when it loads. The kit lies outside the game: this stand-in only notes
// the hand-over in the log. The handle may be null (no host).

void usageReportAttach(void* hostVm);
