;;; emacs_eglot.el --- run by tests/emacs_eglot_test.sh  -*- lexical-binding: t -*-
;; Emacs with eglot, set up as docs/editors.md says (the set-up is loaded
;; before this file), on a train description with a misspelt key and, on
;; the line above, values left over after accented text. It visits the
;; file as an author would, lets eglot connect, prints the flymake
;; diagnostics list, asks for the hover at a key, takes the default code
;; action at each warning, saves, and waits for the warnings to go. Each
;; step prints one line to standard output; the script then exits.
(require 'cl-lib)
(require 'flymake)

(defun say (format-string &rest args)
  (princ (concat (apply #'format format-string args) "\n")))

(defun wait-until (predicate)
  "Let the server talk until PREDICATE holds, for at most 20 seconds."
  (let ((deadline (+ (float-time) 20)))
    (while (and (not (funcall predicate)) (< (float-time) deadline))
      (accept-process-output nil 0.05))
    (funcall predicate)))

(defun give-up (what)
  (say "%s" what)
  (kill-emacs 0))

(defun goto-line-column (line column)
  (goto-char (point-min))
  (forward-line (1- line))
  (move-to-column column))

(find-file (car command-line-args-left))
(setq command-line-args-left nil)
(say "major mode %s" major-mode)
;; `eglot-ensure' connects after the command that visited the file.
(run-hooks 'post-command-hook)
(unless (wait-until #'eglot-managed-p) (give-up "eglot did not connect"))
(say "eglot connected")

(unless (wait-until (lambda () (= (length (flymake-diagnostics)) 2)))
  (give-up (format "diagnostics: %S" (flymake-diagnostics))))
(let ((source (current-buffer)))
  (flymake-show-buffer-diagnostics)
  (with-current-buffer (flymake--diagnostics-buffer-name)
    (revert-buffer)
    (goto-char (point-min))
    (while (not (eobp))
      (say "list: %s" (string-trim (buffer-substring (point) (line-end-position))))
      (forward-line)))
  (set-buffer source))
(dolist (d (sort (flymake-diagnostics)
                 (lambda (a b) (< (flymake-diagnostic-beg a) (flymake-diagnostic-beg b)))))
  (say "flymake %s at %d: %S, %s" (flymake-diagnostic-type d)
       (line-number-at-pos (flymake-diagnostic-beg d))
       (buffer-substring-no-properties (flymake-diagnostic-beg d)
                                       (flymake-diagnostic-end d))
       (flymake-diagnostic-text d)))
(say "outline: %s"
     (mapconcat (lambda (group)
                  (format "%s (%d)" (car group) (if (listp (cdr group)) (length (cdr group)) 1)))
                (imenu--make-index-alist t) ", "))
(say "outline names: %s"
     (let (names)
       (cl-labels ((walk (items)
                     (dolist (i items)
                       (when (consp i)
                         (push (car i) names)
                         (when (and (listp (cdr i)) (consp (cadr i))) (walk (cdr i)))))))
         (walk (imenu--make-index-alist t)))
       (mapconcat #'identity (seq-take (nreverse names) 12) ", ")))

;; Hover, as eldoc asks for it when the cursor rests on the key.
(goto-line-column 10 2)
(let (hover)
  (eglot-hover-eldoc-function (lambda (info &rest _) (setq hover info)))
  (if (wait-until (lambda () hover))
      (say "hover: %s" (seq-find (lambda (l) (and (string-match-p "[[:alpha:]]" l)
                                                  (not (string-prefix-p "```" l))))
                                 (split-string hover "\n")))
    (say "no hover")))

;; M-x eglot-code-actions at each warning, then RET on the default action
;; it offers (the preferred fix).
(defun take-default-action (line column)
  (goto-line-column line column)
  (cl-letf (((symbol-function 'completing-read)
             (lambda (prompt _collection &optional _predicate _require _initial _history default
                             &rest _)
               (say "prompt: %s" prompt)
               default)))
    (let ((last-nonmenu-event ?\r))
      (call-interactively #'eglot-code-actions))))
(take-default-action 10 0)
(take-default-action 9 25)
(say "line 9: %S" (progn (goto-line-column 9 0)
                         (buffer-substring-no-properties (point) (line-end-position))))
(say "line 10: %S" (progn (goto-line-column 10 0)
                          (buffer-substring-no-properties (point) (line-end-position))))
(save-buffer)
(say "coding %s" buffer-file-coding-system)
(if (wait-until (lambda () (null (flymake-diagnostics))))
    (say "no warning left")
  (say "left: %S" (flymake-diagnostics)))
(let ((eglot-autoreconnect nil))
  (eglot-shutdown (eglot-current-server)))
(kill-emacs 0)
