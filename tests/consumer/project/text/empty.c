/* A source file of a library that only needs to exist. */
int literal_encoder_placeholder;
