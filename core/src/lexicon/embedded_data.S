// The built-in lexicon payload and word-pair map, linked in as read-only
// data. The build passes the checked files' paths.
#ifndef DROVANEL_PAYLOAD_FILE
#error "DROVANEL_PAYLOAD_FILE is not set"
#endif
#ifndef DROVANEL_PAIRS_FILE
#error "DROVANEL_PAIRS_FILE is not set"
#endif

  .section .rodata.drovanel_embedded, "a"

  .balign 64
  .globl drovanel_embedded_payload
  .hidden drovanel_embedded_payload
  .type drovanel_embedded_payload, @object
drovanel_embedded_payload:
  .incbin DROVANEL_PAYLOAD_FILE
  .globl drovanel_embedded_payload_end
  .hidden drovanel_embedded_payload_end
drovanel_embedded_payload_end:
  .size drovanel_embedded_payload, drovanel_embedded_payload_end - drovanel_embedded_payload

  .balign 64
  .globl drovanel_embedded_pairs
  .hidden drovanel_embedded_pairs
  .type drovanel_embedded_pairs, @object
drovanel_embedded_pairs:
  .incbin DROVANEL_PAIRS_FILE
  .globl drovanel_embedded_pairs_end
  .hidden drovanel_embedded_pairs_end
drovanel_embedded_pairs_end:
  .size drovanel_embedded_pairs, drovanel_embedded_pairs_end - drovanel_embedded_pairs

  .section .note.GNU-stack, "", @progbits
