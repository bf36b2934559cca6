#pragma once

#include "keys/sequence_encoder.h"

class SequenceTexts;

// Sets the image's default header bytes, fills both sequence areas with 0xFF and clears the
// read-back buffer; bytes 0 and 3 of both are left as they are.
void ClearReaderImage();

// Builds the reader image afresh from the setup record, the fixed-setup number and the Track 2
// preamble and postamble texts. When a sequence does not fit, the image is incomplete and must
// not be sent.
SequenceOutcome BuildReaderImage(const SequenceTexts& texts);
