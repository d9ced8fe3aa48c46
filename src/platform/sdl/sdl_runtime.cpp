// SDL device layer; filled below.
