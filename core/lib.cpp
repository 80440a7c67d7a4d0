// The core library: the client object, its runtime and the feature areas grow here.
