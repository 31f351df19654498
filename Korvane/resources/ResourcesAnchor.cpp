// The resources library carries compiled-in files only; this unit gives it an object.
