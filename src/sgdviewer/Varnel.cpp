// The SGD viewer library.
