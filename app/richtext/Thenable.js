.pragma library

// The kit's callbacks may answer with a thenable (the session core's task, a Promise) or a plain
// value; `after` hands either to `k` once it is there.
function after(result, k) {
    if (result !== null && result !== undefined && typeof result.then === "function")
        result.then(k)
    else
        k(result)
}

// A thenable of f(value) that runs f only while `life.alive`: a view that is gone changes
// nothing, and the value still reaches whoever waits.
function map(result, life, f) {
    return {
        then: function(k) {
            after(result, function(value) { k(life.alive ? f(value) : value) })
        }
    }
}
